// Opening a web link, the screen resolution and quitting. Links open through the backend (SDL
// opens them without a shell); headless they are only recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fm {

class Engine;

class SystemServices {
 public:
  explicit SystemServices(Engine& engine) : engine_(engine) {}

  // Opens `url` in the browser. Only http and https addresses are opened; anything else is refused
  // with a warning, so a stored link cannot launch local files or programs.
  bool openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void setUrlOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

  // The resolution the game asked for: on desktop this sizes the window, never a mode switch.
  void setResolution(int width, int height);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void setResolutionHandler(std::function<void(int, int)> handler) { resolutionHandler_ = std::move(handler); }

  void quit();
  // Whether the game may end itself: not in a web page, which the browser closes.
  bool canQuit() const { return canQuit_; }
  void setCanQuit(bool can) { canQuit_ = can; }

 private:
  Engine& engine_;
  std::function<bool(const std::string&)> opener_;
  std::function<void(int, int)> resolutionHandler_;
  std::vector<std::string> opened_;
  bool canQuit_ = true;
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace fm
