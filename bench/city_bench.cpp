// The city scene headless, with its seven traffic cars and ten pedestrians on the move: a whole
// engine frame carrying one 0.02 s physics step (fixed steps, per-frame steps of every component,
// sequences, the autopilot off), and that physics step alone (the world's step with its trigger
// and contact events; the frames that move the traffic between steps are not timed). Items per
// second are frames or steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/SettingsStore.h"

namespace {

constexpr int kCityScene = 1;
constexpr double kStep = 0.02;

struct City {
  fm::AppOptions options;
  std::unique_ptr<fm::Engine> engine;
  City() {
    options.dataDir = std::filesystem::temp_directory_path() / ("fm-city-bench-" + std::to_string(getpid()));
    options.seed = 1;
    engine = fm::createGameEngine(options);
    engine->settings().setInt("Mode", 1);
    engine->loadScene(kCityScene);
    for (int i = 0; i < 50; ++i) engine->runFrame(kStep);  // traffic under way
  }
  ~City() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(*options.dataDir, ec);
  }
};

void BM_CityFrameHeadless(benchmark::State& state) {
  City city;
  if (!city.engine->hasScene(kCityScene)) return state.SkipWithError("no city scene");
  for (auto _ : state) city.engine->runFrame(kStep);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CityFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_CityPhysicsStepWithTraffic(benchmark::State& state) {
  City city;
  fm::PhysicsWorld* world = fm::PhysicsWorld::find(*city.engine);
  if (!world) return state.SkipWithError("no physics world");
  for (auto _ : state) {
    city.engine->runFrame(kStep);  // moves the cars and people on
    const auto begin = std::chrono::steady_clock::now();
    world->step(static_cast<float>(kStep));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CityPhysicsStepWithTraffic)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
