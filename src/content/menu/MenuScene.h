// Scene 0, the menu scene. For now it holds only the offroad level selection: a way into the
// offroad scene at any unlocked level.
#pragma once

namespace fm {

class Engine;

void registerMenuScene(Engine& engine);

}  // namespace fm
