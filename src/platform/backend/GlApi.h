// OpenGL for the window backend: 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL2) in
// the browser. The renderers use the subset the two share; the few names ES lacks are given here.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// WebGL2 clips through the WEBGL_clip_cull_distance extension, with the desktop's enum value.
#ifndef GL_CLIP_DISTANCE0
#define GL_CLIP_DISTANCE0 0x3000
#endif
namespace fm {
// Turns the extension on for the current context; false where the browser lacks it.
bool enableWebGlClipDistances();
// Immutable textures (glTexStorage2D) are part of OpenGL ES 3.0.
inline bool hasTextureStorage() {
  return true;
}
}  // namespace fm
#else
#include <epoxy/gl.h>
namespace fm {
// Immutable textures (glTexStorage2D): OpenGL 4.2, or an extension of 3.3 that Mesa always has.
inline bool hasTextureStorage() {
  return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
}
}  // namespace fm
#endif
