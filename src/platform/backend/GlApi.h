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
}  // namespace fm
#else
#include <epoxy/gl.h>
#endif
