// What a web page adds around the game, and a desktop window does not need: the canvas kept at the
// page's size (the device pixel ratio capped), the page hidden and shown again (the game stops
// and the store is synced), a lost WebGL context rebuilt, the phone's back button as Escape, tilt
// from the page's motion events, and the store's files synced to the browser's storage after each
// commit. On the desktop attach() returns nothing and none of it exists.
#pragma once

#include <memory>

namespace fm {

class Engine;
class SdlWindow;
class WindowBackend;

class PageHooks {
 public:
  static std::unique_ptr<PageHooks> attach(Engine& engine, SdlWindow& window, WindowBackend& backend);
  virtual ~PageHooks() = default;

  // True once after the page came back from hidden: that frame's time must not count the gap.
  virtual bool takeResumed() = 0;
  // After each frame: resizes, a context to rebuild, tilt.
  virtual void afterFrame() = 0;
};

}  // namespace fm
