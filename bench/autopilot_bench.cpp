// The game played headless by its autopilot, as `faremeter --headless --autopilot ... --seed 1`
// plays it: the ten offroad levels and twenty city deliveries. Each run is timed whole (engine set
// up, scene loads, every frame at 1/60 s); the counter `x_realtime` is the game's own clock (real
// seconds of play, frames times their 1/60 s) per wall-clock second, the figure a test run or CI job
// pays. The autopilot's progress lines are dropped; a run that does not finish its plan is an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/AppOptions.h"
#include "app/AutopilotRun.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"

namespace {

void playAutopilot(benchmark::State& state, const char* planText) {
  fm::AutopilotPlan plan;
  std::string error;
  if (!fm::parseAutopilotPlan(planText, plan, error)) return state.SkipWithError(error.c_str());
  double played = 0, wall = 0;
  for (auto _ : state) {
    fm::AppOptions options;
    options.headless = true;
    options.throwawayStore = true;
    options.seed = 1;
    const auto begin = std::chrono::steady_clock::now();
    auto engine = fm::createGameEngine(options);
    std::ostringstream lines;
    const int status = fm::runAutopilot(*engine, plan, options.frameDt, lines);
    engine->shutdown();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (status != 0) return state.SkipWithError(("the autopilot did not finish: " + lines.str()).c_str());
    played += engine->time().realtime();
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["game_s"] = played / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = wall > 0 ? played / wall : 0;
}

void BM_AutopilotOffroad1to10(benchmark::State& state) {
  playAutopilot(state, "offroad 1-10");
}
BENCHMARK(BM_AutopilotOffroad1to10)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_AutopilotCity20(benchmark::State& state) {
  playAutopilot(state, "city 20");
}
BENCHMARK(BM_AutopilotCity20)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
