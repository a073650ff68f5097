// The page's side of the game: the C++ half of web/page/shell.js. The page calls the fm_page_*
// functions below; this file calls the page's functions on Module (fmPage*).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/backend/GlApi.h"
#include "platform/backend/GlProgram.h"
#include "platform/backend/PageHooks.h"
#include "platform/backend/SdlInput.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/ParallelFor.h"
#include "platform/kit/KitSettings.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/SystemServices.h"

// clang-format off
// (clang-format would split JavaScript's operators inside EM_ASM.)
namespace fm {

namespace {

// A phone's screen has two or three pixels to each CSS pixel: the canvas takes at most two, and
// never more than 2560 on its long side, so that a 3x phone does not draw 9 times the pixels of a
// 1x screen. The 3D view takes its part of that through the render scale.
constexpr double kMaxPixelRatio = 2.0;
constexpr double kMaxLongSide = 2560.0;
// With tilt steering on and no motion reading in this long, there is no sensor to steer by.
constexpr double kTiltWaitSeconds = 1.5;

class WebPage;
WebPage* page = nullptr;

class WebPage : public PageHooks {
 public:
  WebPage(Engine& engine, SdlWindow& window, WindowBackend& backend)
      : engine_(engine), window_(window), backend_(backend) {
    page = this;
    // The page sets the canvas's size, not the game's resolution.
    engine.system().setResolutionHandler(nullptr);
    engine.system().setCanQuit(false);
    // Links open in a new tab that cannot reach back into the game's page.
    engine.system().setUrlOpener([](const std::string& url) {
      // (With noopener the page gets no handle to the tab back, so there is nothing to check.)
      EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
      return true;
    });
    engine.settings().setSavedHook([] {
      EM_ASM({
        if (Module.fmPageSave) Module.fmPageSave();
      });
    });
    // A bad store moved aside at start, or the first start's files: keep them from now on.
    EM_ASM({
      if (Module.fmPageSave) Module.fmPageSave();
    });
    backend.input().setTiltSource([this]() -> std::optional<float> { return tilt_; });
    emscripten_set_webglcontextlost_callback("#canvas", this, false, &WebPage::contextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", this, false, &WebPage::contextRestored);
    fitCanvas();
  }
  ~WebPage() override {
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, false, nullptr);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, false, nullptr);
    backend_.input().setTiltSource(nullptr);
    engine_.settings().setSavedHook(nullptr);
    page = nullptr;
  }

  bool takeResumed() override { return std::exchange(resumed_, false); }

  void afterFrame() override {
    fitCanvas();
    if (restored_) {
      restored_ = false;
      // A restored context has none of the extensions the old one had turned on.
      EM_ASM({
        if (GL.currentContext) GL.initExtensions(GL.currentContext);
      });
      GlProgram::setDialect(GlProgram::Dialect::Es, enableWebGlClipDistances());
      backend_.rebuildGraphics();
    }
    watchTilt();
    // Load work started early (the offroad ground while the menus show) runs between frames.
    runIdleTask();
  }

  void setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
      // Whatever is pending goes to storage now: a hidden page may be closed without warning.
      engine_.settings().commit();
      EM_ASM({
        if (Module.fmPageSave) Module.fmPageSave();
      });
      emscripten_pause_main_loop();
    } else {
      resumed_ = true;
      emscripten_resume_main_loop();
    }
  }

  // The phone's back button: the game's Escape (Back on a menu, pause while driving).
  void back() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      e.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&e);
    }
  }

  void motion(float sideways) {
    tilt_ = sideways;
    lastMotion_ = emscripten_get_now();
  }
  void motionDenied() { denied_ = true; }

 private:
  static EM_BOOL contextLost(int, const void*, void* self) {
    static_cast<WebPage*>(self)->engine_.log().warning("WINDOW: the page lost its WebGL context");
    return EM_TRUE;  // the page asks for it back
  }
  static EM_BOOL contextRestored(int, const void*, void* self) {
    static_cast<WebPage*>(self)->restored_ = true;
    return EM_TRUE;
  }

  void fitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
      return;
    if (cssWidth < 1 || cssHeight < 1) return;
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    ratio = std::min(ratio, kMaxLongSide / std::max(cssWidth, cssHeight));
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    SDL_GetWindowSize(window_.handle(), &current, &currentHeight);
    if (current != width || currentHeight != height) window_.setSize(width, height);
  }

  // Tilt steering asked for where no motion arrives (refused, or no sensor): back to the arrows,
  // and the page says why.
  void watchTilt() {
    KitSettings& kit = KitSettings::of(engine_);
    const double now = emscripten_get_now();
    if (!kit.tiltSteering()) {
      tiltSince_ = 0;
      return;
    }
    if (tiltSince_ == 0) {
      tiltSince_ = now;
      EM_ASM({
        if (Module.fmPageWantMotion) Module.fmPageWantMotion();
      });
    }
    const bool silent = lastMotion_ < tiltSince_ && now - tiltSince_ > kTiltWaitSeconds * 1000;
    if (denied_ || silent) {
      kit.setTiltSteering(false);
      tilt_.reset();
      tiltSince_ = 0;
      const bool refused = std::exchange(denied_, false);
      engine_.log().info(refused ? "INPUT: motion access refused; steering with the arrows"
                                 : "INPUT: no motion sensor; steering with the arrows");
      EM_ASM(
          {
            if (Module.fmPageNote) Module.fmPageNote(UTF8ToString($0));
          },
          refused ? "Tilt steering needs motion access: steering with the arrows"
                  : "No tilt sensor here: steering with the arrows");
    }
  }

  Engine& engine_;
  SdlWindow& window_;
  WindowBackend& backend_;
  std::optional<float> tilt_;
  double lastMotion_ = 0, tiltSince_ = 0;
  bool hidden_ = false, resumed_ = false, restored_ = false, denied_ = false;
};

}  // namespace

std::unique_ptr<PageHooks> PageHooks::attach(Engine& engine, SdlWindow& window, WindowBackend& backend) {
  return std::make_unique<WebPage>(engine, window, backend);
}

}  // namespace fm

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void fm_page_hidden(int hidden) {
  if (fm::page) fm::page->setHidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void fm_page_back() {
  if (fm::page) fm::page->back();
}
// Sideways tilt, -1 (left side down) .. 1, as the page worked it out for the screen's orientation.
EMSCRIPTEN_KEEPALIVE void fm_page_motion(float sideways) {
  if (fm::page) fm::page->motion(sideways);
}
EMSCRIPTEN_KEEPALIVE void fm_page_motion_denied() {
  if (fm::page) fm::page->motionDenied();
}
}
// clang-format on
