// What presents a frame: the window backend renders and plays audio; headless has none.
#pragma once

namespace fm {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  // Frame step 8: draw the scene and the UI, update the audio output.
  virtual void present(Engine& engine) = 0;
  // A backend may hold a drawn frame back from the screen until it draws the next (see
  // WindowBackend); this shows it now, before work that would keep it waiting (a scene load).
  virtual void showFrame() {}
  // In a scene load, once the old scene is gone and before the new one is built: a backend lets
  // go of what only the old scene drew.
  virtual void sceneUnloaded(Engine& /*engine*/) {}
};

}  // namespace fm
