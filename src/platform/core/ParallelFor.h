// Load-time work on independent items spread over the machine's cores: parallelFor(n, f) calls
// f(0) ... f(n - 1), each once, on up to four threads (this one included; fewer on fewer cores),
// and returns when all are done. For building data (heights, meshes, collider trees), never for
// touching the scene: f must only write what item i owns.
#pragma once

#include <cstddef>
#include <functional>

namespace fm {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& f);

}  // namespace fm
