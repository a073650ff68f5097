/*
 * Enables WebGL's clip distance extension on the current context, giving false when no context is
 * current.
 */
#include <emscripten/html5.h>

#include "platform/backend/GlApi.h"

namespace fm {

bool enableWebGlClipDistances() {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  return context && emscripten_webgl_enable_extension(context, "WEBGL_clip_cull_distance");
}

}  // namespace fm
