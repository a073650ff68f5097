/*
 * Sums the wall and thread CPU milliseconds of named scopes and, when FM_PROF is set, prints their
 * per-frame averages to stderr every 300 frames.
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
namespace fm::tmpprof {
inline double cpuNow() { timespec t{}; clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t); return t.tv_sec * 1e3 + t.tv_nsec * 1e-6; }
inline double wallNow() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
struct Acc { double wall = 0, cpu = 0; };
inline std::map<std::string, Acc>& accs() { static std::map<std::string, Acc> m; return m; }
struct Span {
  /* Only the pointer is kept, so the text must outlive the span. */
  const char* name; double w0, c0;
  explicit Span(const char* n) : name(n), w0(wallNow()), c0(cpuNow()) {}
  ~Span() { auto& a = accs()[name]; a.wall += wallNow() - w0; a.cpu += cpuNow() - c0; }
};
inline void frameEnd() {
  static int n = 0; static bool on = std::getenv("FM_PROF") != nullptr;
  if (!on) return;
  if (++n < 300) return;
  std::fprintf(stderr, "PROF");
  /* n is 300 here: 600 ms of summed wall time prints as 2.00. */
  for (auto& [k, a] : accs()) std::fprintf(stderr, " %s %.2f/%.2f", k.c_str(), a.wall / n, a.cpu / n);
  std::fprintf(stderr, "\n");
  accs().clear(); n = 0;
}
}
