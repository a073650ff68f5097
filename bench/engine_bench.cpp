// The engine core under load: the frame loop, tag lookup and timed sequences at 10,000.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"

namespace fm {
namespace {

constexpr int kCount = 10000;

struct Spinner : Component {
  void update() override { transform().rotate({0, 90 * time().deltaTime(), 0}); }
};

void BM_FrameLoop10kObjects(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < kCount; ++i) {
    // Appending, not "o" + std::to_string(i): GCC 12 warns (-Wrestrict) on that form by mistake.
    std::string name = "o";
    name += std::to_string(i);
    engine.createObject(std::move(name))->addComponent<Spinner>();
  }
  engine.runFrame(1.0 / 60);
  for (auto _ : state) engine.runFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameLoop10kObjects)->Unit(benchmark::kMicrosecond);

void BM_TagLookupAmong10kObjects(benchmark::State& state) {
  Engine engine;
  // The wanted tag sits on the last object; the rest carry other tags or are inactive.
  for (int i = 0; i < kCount; ++i) {
    GameObject* o = engine.createObject("o");
    o->setTag(i % 2 ? "pedestrian" : "pickup");
    if (i % 2 == 0 && i != kCount - 2) o->setActive(false);
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine.findWithTag("pickup"));
}
BENCHMARK(BM_TagLookupAmong10kObjects)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
  Sequence loop() {
    for (;;) co_await waitSeconds(0.05);  // resumes every third frame at 60 frames per second
  }
  void start() override { startSequence(loop(), "loop"); }
};

void BM_10kSequencesWaitingAndResuming(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < kCount; ++i) engine.createObject("w")->addComponent<Waiter>();
  engine.runFrame(1.0 / 60);
  for (auto _ : state) engine.runFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_10kSequencesWaitingAndResuming)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fm

BENCHMARK_MAIN();
