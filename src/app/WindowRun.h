// The game in a window: SDL2, OpenGL 3.3 core, OpenAL Soft. Returns the process exit status.
#pragma once

#include "app/AppOptions.h"

namespace fm {

class Engine;

// True when this build has a window backend.
bool hasWindowBackend();
// Runs the game (or `options.script`, frame by frame at the fixed frame time) in a window.
// `setUp` registers the scenes and resources into the engine; it is called once the engine exists.
int runWindow(const AppOptions& options);

}  // namespace fm
