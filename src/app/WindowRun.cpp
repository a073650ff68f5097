#include "app/WindowRun.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <memory>

#include "app/GameSetup.h"
#include "app/MainLoop.h"
#include "app/ScriptRunner.h"
#include "platform/backend/FrameStats.h"
#include "platform/backend/PageHooks.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Platform.h"
#include "platform/render/RenderQuality.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

constexpr int kMenuScene = 0;
constexpr double kStatsPeriod = 5.0;  // seconds between --stats lines

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so the result cannot go negative.
double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The game in its window, one frame at a time: the desktop's loop and the browser's animation
// frames both call frame().
class WindowSession {
 public:
  explicit WindowSession(const AppOptions& options) : options_(options) {}
  ~WindowSession() {
    exposeToPage(nullptr);
    if (engine_) {
      engine_->shutdown();
      engine_->setBackend(nullptr);
    }
    page_.reset();
    backend_.reset();
    engine_.reset();
    window_.reset();
    SDL_Quit();
  }

  // Opens the window and the backend; false (and the status) when the game cannot run.
  bool open() {
    engine_ = createGameEngine(options_);
    SdlWindow::Options windowOptions;
    windowOptions.fullscreen = options_.fullscreen;
    windowOptions.vsync = options_.vsync;
    std::string error;
    window_ = SdlWindow::open(windowOptions, engine_->log(), error);
    if (!window_) {
      std::cerr << "faremeter: " << error << "\n";
      return false;
    }
    WindowBackend::Options backendOptions;
    backendOptions.audioOnFirstInput = kBrowserBuild;
    // A first start measures its frames to pick the tier; --quality fixes it for the run.
    backendOptions.adaptQuality = !options_.quality;
    // In the browser the data folder is copied to IndexedDB along with the store only: there the
    // atlas is made afresh at each start.
    if (!kBrowserBuild && !options_.throwawayStore)
      backendOptions.cacheDir = resolveDataDir(options_) / "cache";
    backend_ = std::make_unique<WindowBackend>(*engine_, *window_, backendOptions);
    if (!backend_->valid()) {
      std::cerr << "faremeter: the renderer could not start on " << backend_->rendererName()
                << " (see the log); run with --headless\n";
      return false;
    }
    RenderQuality& quality = RenderQuality::of(*engine_);
    if (options_.stats)
      std::cout << "faremeter stats: renderer " << backend_->rendererName() << ", quality "
                << RenderQuality::name(quality.tier()) << ", render scale " << quality.renderScale()
                << std::endl;
    engine_->setBackend(backend_.get());
    page_ = PageHooks::attach(*engine_, *window_, *backend_);
    exposeToPage(engine_.get());
    return true;
  }

  int playScript() {
    ScriptRunner::Hooks hooks;
    hooks.runFrame = [&](double dt) {
      if (!backend_->pumpEvents()) engine_->quit();
      engine_->runFrame(dt);
    };
    hooks.screenshot = [&](const std::filesystem::path& file, std::string& error) {
      return backend_->screenshot(*engine_, file, error);
    };
    ScriptRunner runner(*engine_, options_.frameDt, hooks, std::cout, std::cerr);
    const int status = runner.run(*options_.script);
    if (options_.stats)
      std::cout << "faremeter stats: buffer swaps " << backend_->swapTimes().summary() << std::endl;
    return status;
  }

  void start() {
    if (engine_->hasScene(kMenuScene))
      engine_->loadScene(kMenuScene);
    else
      engine_->log().warning("WINDOW: this game has no menu scene yet; showing an empty window");
    start_ = last_ = statsStart_ = Clock::now();
  }

  // One frame; false once the game has ended (status() says how).
  bool frame() {
    if (engine_->quitRequested() || !backend_->pumpEvents()) return false;
    const Clock::time_point now = Clock::now();
    // The first frame has no previous one to measure from, and neither has the first after the
    // page was hidden: each gets one nominal frame.
    const bool fresh = first_ || (page_ && page_->takeResumed());
    const double dt = fresh ? 1.0 / 60.0 : std::chrono::duration<double>(now - last_).count();
    if (!fresh) stats_.add(dt * 1000.0);
    first_ = false;
    last_ = now;
    engine_->runFrame(dt);
    if (page_) page_->afterFrame();
    if (options_.screenshot && secondsSince(start_) >= options_.screenshotAfter) {
      std::string error;
      if (!backend_->screenshot(*engine_, *options_.screenshot, error)) {
        std::cerr << "faremeter: " << error << "\n";
        status_ = 1;
      }
      return false;
    }
    if (options_.stats && std::chrono::duration<double>(now - statsStart_).count() >= kStatsPeriod) {
      std::cout << "faremeter stats: " << stats_.summary() << "  " << backend_->renderStats().drawCalls
                << " draws, " << backend_->renderStats().instances << " instances" << std::endl;
      stats_.clear();
      statsStart_ = now;
    }
    return true;
  }

  int status() const { return status_; }

 private:
  AppOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<PageHooks> page_;
  FrameStats stats_;
  Clock::time_point start_, last_, statsStart_;
  bool first_ = true;
  int status_ = 0;
};

}  // namespace

bool hasWindowBackend() {
  return true;
}

int runWindow(const AppOptions& options) {
  auto session = std::make_shared<WindowSession>(options);
  if (!session->open()) return kExitNoWindow;
  if (options.script) {
    if (!mainLoopBlocks()) {
      std::cerr << "faremeter: play scripts run in the headless build here, not in the page\n";
      return 2;
    }
    return session->playScript();
  }
  session->start();
  // In the browser this returns at once and the session lives on in the loop's closure.
  runMainLoop([session] { return session->frame(); }, nullptr);
  return mainLoopBlocks() ? session->status() : 0;
}

}  // namespace fm
