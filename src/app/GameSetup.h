// Builds the engine the game runs on: data directory, seed, physics world and every scene and
// resource of the content. Both the headless and the window runs start here.
#pragma once

#include <memory>

#include "app/AppOptions.h"

namespace fm {

class Engine;

std::unique_ptr<Engine> createGameEngine(const AppOptions& options);

}  // namespace fm
