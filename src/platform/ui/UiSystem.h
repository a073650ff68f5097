// The user-interface model: canvases of 1280 x 720 reference units, pointer dispatch, hit-testing.
#pragma once

namespace fm {

class Engine;

class UiSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}

 private:
  Engine& engine_;
};

}  // namespace fm
