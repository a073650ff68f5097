// What presents a frame: the window backend renders and plays audio; headless has none.
#pragma once

namespace fm {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  // Frame step 8: draw the scene and the UI, update the audio output.
  virtual void present(Engine& engine) = 0;
};

}  // namespace fm
