/*
 * Runs the engine without a window in one of three ways and turns the result into an exit status.
 * The store is chosen first because createGameEngine reads it; then a script goes to ScriptRunner,
 * or a plan is parsed and given to runAutopilot. Usage errors give 2.
 */
#include "app/HeadlessRun.h"

#include <iostream>

#include "app/AutopilotRun.h"
#include "app/GameSetup.h"
#include "platform/services/ScriptHooks.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// The demo shows the first three offroad levels, driven by the autopilot.
constexpr const char* kDemoPlan = "offroad 1-3";

}  // namespace

int runHeadless(const AppOptions& given) {
  AppOptions options = given;
  // This looks at the demo and autopilot options even when a script is also given and will be the
  // one that runs.
  if ((options.demo || options.autopilot) && !options.dataDir) {
    options.throwawayStore = true;
    std::cerr << "faremeter: " << (options.demo ? "the demo" : "the autopilot")
              << " plays on a throwaway store in memory; your save in " << resolveDataDir(options).string()
              << " is not touched (give --data-dir DIR to keep what it does)\n";
  }
  auto engine = createGameEngine(options);
  int status = 0;
  if (options.script) {
    ScriptRunner runner(*engine, options.frameDt, {}, std::cout, std::cerr);
    status = runner.run(*options.script);
  } else if (options.demo || options.autopilot) {
    AutopilotPlan plan;
    std::string error;
    // An explicit autopilot argument wins over the demo's own plan.
    if (!parseAutopilotPlan(options.autopilot.value_or(kDemoPlan), plan, error)) {
      std::cerr << "faremeter: " << error << "\n";
      status = 2;
    } else {
      status = runAutopilot(*engine, plan, options.frameDt, std::cout);
    }
  } else {
    std::cerr << "faremeter: --headless needs --script FILE, --demo or --autopilot (see --help)\n";
    status = 2;
  }
  // Reached by each branch above, including those that ended in a usage error.
  engine->shutdown();
  return status;
}

}  // namespace fm
