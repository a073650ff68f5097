// Load-time work on independent items spread over the machine's cores: parallelFor(n, f) calls
// f(0) ... f(n - 1), each once, on up to four threads (this one included; fewer on fewer cores),
// and returns when all are done. For building data (heights, meshes, collider trees), never for
// touching the scene: f must only write what item i owns.
//
// startTask(f) runs f on a worker and returns its future. Where the target has no threads (the
// browser) f runs when the future is first waited on, or before that when the page has a moment
// between two frames (runIdleTask), so a caller that starts work early and collects it later is
// correct on both, and the work mostly stays out of the frame that needs it.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <utility>

#include "platform/core/Platform.h"

namespace fm {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& f);

// Queues a task's wait for runIdleTask (targets without threads).
void queueIdleTask(std::function<void()> wait);
// Runs the oldest task started and not yet waited on; false when there was none.
bool runIdleTask();

template <class F>
auto startTask(F&& f) {
  if constexpr (kHasThreads) {
    return std::async(std::launch::async, std::forward<F>(f)).share();
  } else {
    auto future = std::async(std::launch::deferred, std::forward<F>(f)).share();
    queueIdleTask([future] { future.wait(); });
    return future;
  }
}

}  // namespace fm
