#include "platform/core/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace fm {

namespace {

// Loading the offroad ground on a busy 15-core machine (median of interleaved runs): 125 ms on
// one thread, 68 on two, 54 on four, 70 on fifteen, where its two overlapping builds and
// everything else on the machine fight for the cores.
constexpr unsigned kMaxThreads = 4;

// Only the main thread starts and runs tasks where there are no threads.
std::deque<std::function<void()>>& idleTasks() {
  static std::deque<std::function<void()>> tasks;
  return tasks;
}

}  // namespace

void queueIdleTask(std::function<void()> wait) {
  idleTasks().push_back(std::move(wait));
}

bool runIdleTask() {
  if (idleTasks().empty()) return false;
  std::function<void()> wait = std::move(idleTasks().front());
  idleTasks().pop_front();
  wait();
  return true;
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& f) {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) f(i);
  };
  const unsigned cores = kHasThreads ? std::thread::hardware_concurrency() : 1u;
  const std::size_t threads = std::min<std::size_t>(count, std::clamp(cores, 1u, kMaxThreads));
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (auto& t : helpers) t.join();
}

}  // namespace fm
