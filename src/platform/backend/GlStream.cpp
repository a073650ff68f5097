#include "platform/backend/GlStream.h"

#include <algorithm>

namespace fm {

namespace {

// Under Mesa's limit for one queued command (8 KiB), with room for the command itself.
constexpr std::size_t kPieceBytes = 8000;

}  // namespace

void streamToBuffer(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity) {
  capacity = std::max(capacity, bytes);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  const auto* from = static_cast<const unsigned char*>(data);
  for (std::size_t offset = 0; offset < bytes; offset += kPieceBytes)
    glBufferSubData(target, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(std::min(kPieceBytes, bytes - offset)), from + offset);
}

}  // namespace fm
