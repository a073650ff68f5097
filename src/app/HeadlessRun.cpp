#include "app/HeadlessRun.h"

#include <iostream>

#include "app/AutopilotRun.h"
#include "app/GameSetup.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/ScriptHooks.h"

namespace fm {

namespace {

// The demo shows the first three offroad levels, driven by the autopilot.
constexpr const char* kDemoPlan = "offroad 1-3";

}  // namespace

int runHeadless(const AppOptions& options) {
  // Every mistake is found before the engine exists: a run refused for its command line leaves no
  // data folder, log or store behind.
  AutopilotPlan plan;
  if (!options.script) {
    if (!options.demo && !options.autopilot) {
      std::cerr << "faremeter: --headless needs --script FILE, --demo or --autopilot (see --help)\n";
      return kExitUsage;
    }
    std::string error;
    if (!parseAutopilotPlan(options.autopilot.value_or(kDemoPlan), plan, error)) {
      std::cerr << "faremeter: " << error << "\n";
      return kExitUsage;
    }
  }
  auto engine = createGameEngine(options);
  int status = 0;
  if (options.script) {
    ScriptRunner runner(*engine, options.frameDt, {}, std::cout, std::cerr);
    status = runner.run(*options.script);
  } else {
    status = runAutopilot(*engine, plan, options.frameDt, std::cout);
  }
  engine->shutdown();
  return status;
}

}  // namespace fm
