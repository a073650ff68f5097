// What the window tests share: a private Xvfb server, one window for the whole test program, a
// small scene with the parts the checks look for, and pixel helpers.
//
// The checks find what they look at by name through the UI and render models ("TimerText", the
// object tagged "Player", the overlay's root), so the same checks can be pointed at a real scene:
// build it with `scene` set to a builder that loads it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm::test {

// An Xvfb server of its own (`Xvfb -displayfd`: the server picks a free display, so tests running
// side by side never collide); DISPLAY points at it while it runs.
class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  // False with `error` set when Xvfb is missing or does not start.
  bool start(int width, int height, std::string& error);

 private:
  pid_t pid_ = -1;
};

// RGBA rows, top row first, as read back from the window.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // Pixel at column x, row y counted from the top.
  glm::ivec3 at(int x, int y) const;
  // Screen pixel (origin lower left, as UI and camera mapping use).
  glm::ivec3 atScreen(int x, int y) const { return at(x, height - 1 - y); }
  // Fraction of the pixels in [x0, x1) x [y0, y1) (rows from the top) for which `pred` holds.
  double fraction(int x0, int y0, int x1, int y1, const std::function<bool(glm::ivec3)>& pred) const;
  // Mean position (x, y from the top) of the pixels for which `pred` holds; -1 when none.
  glm::vec2 centroid(const std::function<bool(glm::ivec3)>& pred) const;
};

bool isSky(glm::ivec3 c);      // blue dominates
bool isGround(glm::ivec3 c);   // green dominates
bool isVehicle(glm::ivec3 c);  // strong red
int luminance(glm::ivec3 c);   // 0..255, as the eye weighs red, green and blue

// The rectangle of the UI element named `name`, in window pixels with rows from the top: x0, y0, x1, y1.
glm::ivec4 elementBox(Engine& engine, const char* name);

// The small stand-in scene: sky above, a grass ground below, the "Player" box in front of the
// camera, a HUD (tagged "HudMenu") with "TimerText" at the top centre.
struct TestScene {
  static constexpr const char* kTimer = "02:34";
  static constexpr glm::vec4 kTimerColor{1, 1, 0, 1};  // pure yellow: nothing else in the scene is
  static void build(Engine& engine);
};

// One window for the whole test program (opening one under Xvfb costs about 100 ms), a fresh
// engine and backend for each test.
class WindowTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs frames of 1/60 s (each draws and shows the picture).
  void runFrames(int n);
  Picture capture();

  // How the scene is built; the default is the stand-in scene.
  std::function<void(Engine&)> scene = TestScene::build;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WindowBackend> backend;
  static SdlWindow* window();

 private:
  static std::unique_ptr<XvfbDisplay> display_;
  static std::unique_ptr<Log> windowLog_;
  static std::unique_ptr<SdlWindow> window_;
  static std::string skipReason_;
};

}  // namespace fm::test
