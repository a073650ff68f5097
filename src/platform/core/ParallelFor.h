// Load-time work on independent items spread over the machine's cores: parallelFor(n, f) calls
// f(0) ... f(n - 1), each once, on up to four threads (this one included; fewer on fewer cores),
// and returns when all are done. For building data (heights, meshes, collider trees), never for
// touching the scene: f must only write what item i owns.
//
// startTask(f) runs f on a worker and returns its future; where the target has no threads (the
// browser) f runs when the future is first waited on, so a caller that starts work early and
// collects it later is correct on both, and only the overlap is lost.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <utility>

#include "platform/core/Platform.h"

namespace fm {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& f);

template <class F>
auto startTask(F&& f) {
  return std::async(kHasThreads ? std::launch::async : std::launch::deferred, std::forward<F>(f));
}

}  // namespace fm
