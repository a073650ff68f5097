#include "app/WindowRun.h"

#include <SDL.h>

#include <chrono>
#include <iostream>

#include "app/GameSetup.h"
#include "app/ScriptRunner.h"
#include "platform/backend/FrameStats.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

constexpr int kMenuScene = 0;
constexpr double kStatsPeriod = 5.0;  // seconds between --stats lines

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

int playScript(Engine& engine, WindowBackend& backend, const AppOptions& options) {
  ScriptRunner::Hooks hooks;
  hooks.runFrame = [&](double dt) {
    if (!backend.pumpEvents()) engine.quit();
    engine.runFrame(dt);
  };
  hooks.screenshot = [&](const std::filesystem::path& file, std::string& error) {
    return backend.screenshot(engine, file, error);
  };
  ScriptRunner runner(engine, options.frameDt, hooks, std::cout, std::cerr);
  return runner.run(*options.script);
}

int play(Engine& engine, WindowBackend& backend, const AppOptions& options) {
  if (engine.hasScene(kMenuScene))
    engine.loadScene(kMenuScene);
  else
    engine.log().warning("WINDOW: this game has no menu scene yet; showing an empty window");
  FrameStats stats;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start, statsStart = start;
  bool first = true;
  while (!engine.quitRequested()) {
    if (!backend.pumpEvents()) break;
    const Clock::time_point now = Clock::now();
    // The first frame has no previous one to measure from: give it one nominal frame.
    const double dt = first ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
    if (!first) stats.add(dt * 1000.0);
    first = false;
    last = now;
    engine.runFrame(dt);
    if (options.screenshot && secondsSince(start) >= options.screenshotAfter) {
      std::string error;
      if (!backend.screenshot(engine, *options.screenshot, error)) {
        std::cerr << "faremeter: " << error << "\n";
        return 1;
      }
      return 0;
    }
    if (options.stats && std::chrono::duration<double>(now - statsStart).count() >= kStatsPeriod) {
      std::cout << "faremeter stats: " << stats.summary() << "  " << backend.renderStats().drawCalls
                << " draws, " << backend.renderStats().instances << " instances" << std::endl;
      stats.clear();
      statsStart = now;
    }
  }
  return 0;
}

}  // namespace

bool hasWindowBackend() {
  return true;
}

int runWindow(const AppOptions& options) {
  auto engine = createGameEngine(options);
  SdlWindow::Options windowOptions;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.vsync = options.vsync;
  std::string error;
  auto window = SdlWindow::open(windowOptions, engine->log(), error);
  if (!window) {
    std::cerr << "faremeter: " << error << "\n";
    return 1;
  }
  int status = 0;
  {
    WindowBackend::Options backendOptions;
    // A first start measures its frames to pick the tier; --quality fixes it for the run.
    backendOptions.adaptQuality = !options.quality;
    WindowBackend backend(*engine, *window, backendOptions);
    if (!backend.valid()) {
      std::cerr << "faremeter: the renderer could not start on " << backend.rendererName()
                << " (see the log); run with --headless\n";
      return 1;
    }
    RenderQuality& quality = RenderQuality::of(*engine);
    if (options.stats)
      std::cout << "faremeter stats: renderer " << backend.rendererName() << ", quality "
                << RenderQuality::name(quality.tier()) << ", render scale " << quality.renderScale()
                << std::endl;
    engine->setBackend(&backend);
    status = options.script ? playScript(*engine, backend, options) : play(*engine, backend, options);
    if (options.stats && options.script)
      std::cout << "faremeter stats: buffer swaps " << backend.swapTimes().summary() << std::endl;
    engine->shutdown();
    engine->setBackend(nullptr);
  }
  engine.reset();
  window.reset();
  SDL_Quit();
  return status;
}

}  // namespace fm
