// The game's window: SDL2 with an OpenGL 3.3 core context (libepoxy loads the functions).
// 1280 x 720 and resizable by default; full screen on the desktop's own mode when asked (no mode
// switch); vsync unless turned off. Under Xvfb there is no swap-interval control: frames then run
// as fast as they are drawn.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace fm {

class Log;

class SdlWindow {
 public:
  struct Options {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Tests draw into a window nobody sees.
    bool hidden = false;
    std::string title = "Fare Meter";
  };

  // Opens the window and its context; null with `error` set when there is no display or no
  // OpenGL 3.3 (the message says what to do).
  static std::unique_ptr<SdlWindow> open(const Options& options, Log& log, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Pixels of the default framebuffer (differs from the window size on high-density screens).
  glm::ivec2 drawableSize() const;
  // The game's "set the screen resolution": on the desktop it sizes the window, in a window only.
  void setSize(int width, int height);
  void swap();
  // The back buffer as RGBA rows, top row first (what the player is about to see).
  bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  std::string rendererName() const;
  bool vsyncActive() const { return vsync_; }
  // Hands memory freed inside the heap back to the system (after a burst of resizes has freed
  // the old picture buffers); nothing where the C library cannot.
  static void returnFreedMemory();

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool fullscreen_ = false;
};

}  // namespace fm
