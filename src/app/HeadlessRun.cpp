#include "app/HeadlessRun.h"

#include <iostream>

#include "app/GameSetup.h"
#include "app/ScriptHooks.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

int runDemo(Engine& engine, const AppOptions& options) {
  constexpr int kOffroadScene = 2;
  if (!engine.hasScene(kOffroadScene)) {
    std::cout << "faremeter demo: no gameplay scene is built into this game yet; running 3 s of empty frames.\n";
    for (int i = 0; i < static_cast<int>(3.0 / options.frameDt); ++i) engine.runFrame(options.frameDt);
    std::cout << "faremeter demo: " << engine.time().frameCount() << " frames, " << engine.time().time()
              << " s of game time.\n";
    return 0;
  }
  auto* hooks = engine.service<ScriptHooks>();
  std::string error;
  engine.loadScene(kOffroadScene);
  engine.runFrame(options.frameDt);
  if (!hooks || !hooks->autopilot(true, error)) {
    std::cerr << "faremeter demo: " << (error.empty() ? "no autopilot" : error) << "\n";
    return 1;
  }
  const double end = engine.time().realtime() + 120.0;
  while (engine.time().realtime() < end && !engine.quitRequested()) engine.runFrame(options.frameDt);
  return 0;
}

}  // namespace

int runHeadless(const AppOptions& options) {
  auto engine = createGameEngine(options);
  int status = 0;
  if (options.script) {
    ScriptRunner runner(*engine, options.frameDt, {}, std::cout, std::cerr);
    status = runner.run(*options.script);
  } else if (options.demo || options.autopilot) {
    status = runDemo(*engine, options);
  } else {
    std::cerr << "faremeter: --headless needs --script FILE, --demo or --autopilot (see --help)\n";
    status = 2;
  }
  engine->shutdown();
  return status;
}

}  // namespace fm
