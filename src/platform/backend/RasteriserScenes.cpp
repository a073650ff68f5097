/*
 * Pushes empty clears through a tiny framebuffer so that the driver drops old references.
 * release() saves the GL state it touches, makes the target on first use, clears and flushes it
 * kScenes times, then puts the state back. The target lives until the destructor deletes it or
 * forget() drops its names.
 */
#include "platform/backend/RasteriserScenes.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fm {

bool RasteriserScenes::keepsReferences(std::string_view rendererName) {
  std::string lower(rendererName);
  // Lower-cased first, so the driver's name matches in any spelling of capitals.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("llvmpipe") != std::string::npos;
}

RasteriserScenes::~RasteriserScenes() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
}

void RasteriserScenes::forget() {
  framebuffer_ = colour_ = 0;
}

bool RasteriserScenes::makeTarget() {
  // A failed attempt zeroes both names, so the next release() tries again.
  if (framebuffer_) return true;
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    forget();
  }
  return complete;
}

void RasteriserScenes::release() {
  // Draw and read bindings are saved apart, since binding GL_FRAMEBUFFER replaces both.
  GLint drawBound = 0, readBound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (makeTarget()) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // A scissor box or colour mask left from the frame could reduce the clear to nothing.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    // A clear starts a scene (it takes a slot) and the flush queues it behind the frame's.
    for (int i = 0; i < kScenes; ++i) {
      glClear(GL_COLOR_BUFFER_BIT);
      glFlush();
    }
  }
  // Restored even when makeTarget() fails, because it has changed the binding by then.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace fm
