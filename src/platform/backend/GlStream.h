// Data sent to a buffer every frame (instances, UI vertices).
#pragma once

#include "platform/backend/GlApi.h"

#include <cstddef>

namespace fm {

// Gives the buffer bound to `target` fresh storage of at least `bytes` (growing `capacity`, which
// the caller keeps per buffer) and copies `data` into it. The old storage stays with draws still
// reading it, so nothing waits. The copy goes in pieces small enough that a driver running GL on a
// thread of its own (Mesa's glthread) queues them instead of stopping to catch up.
void streamToBuffer(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity);

}  // namespace fm
