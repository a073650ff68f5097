// Frame time in the window at 1280 x 720: a bare SDL2 window that only clears and swaps (the
// floor), 2,000 instanced boxes (the reference), each scene of kScenes with its HUD at each
// quality tier ("Scene/offroad/high", ".../medium", ".../low"), a real drive of each gameplay
// scene by its autopilot ("Drive/city/medium": wall-clock frame times, timed at each buffer swap)
// and the tier a first start's probe picks on the menu ("FirstStartPick"). Each frame is timed
// whole, from one frame's start to the next, and reported as median_ms and p95_ms. Without a display it
// starts its own Xvfb server; bench/run-window-bench.sh runs it with llvmpipe's default threads
// and with LP_NUM_THREADS=2 and prints each scene over the floor and over the boxes.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "BenchDisplay.h"
#include "app/GameSetup.h"
#include "content/meshes/MeshBuilder.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TierProbe.h"
#include "platform/services/Log.h"
#include "platform/services/ScriptHooks.h"
#include "platform/services/SettingsStore.h"
#include "state/constants.h"

namespace fm {
namespace {

constexpr int kMenuScene = 0;
constexpr int kCityScene = 1;
constexpr int kOffroadScene = 2;
using Clock = std::chrono::steady_clock;

Log& benchLog() {
  static Log log;
  return log;
}

SdlWindow* window() {
  static std::unique_ptr<SdlWindow> w = [] {
    std::unique_ptr<SdlWindow> opened;
    if (!ensureDisplay()) return opened;
    SdlWindow::Options o;
    o.vsync = false;
    std::string error;
    opened = SdlWindow::open(o, benchLog(), error);
    if (!opened) std::cerr << "window_bench: " << error << "\n";
    return opened;
  }();
  return w.get();
}

// CPU time of the whole process (every rasteriser thread included), ms.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// CPU time of the calling thread, ms.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Times each iteration of `frame` and reports the median and 95th percentile, the mean CPU time per
// frame over all threads (cpu_ms: steadier than wall time on a busy machine) and that of the game's
// own thread (main_ms: the update, the draws' set-up and the rasteriser's vertex work; the rest of
// cpu_ms is the rasteriser's threads shading pixels).
template <class F>
void timeFrames(benchmark::State& state, F&& frame) {
  std::vector<double> ms;
  const double cpu0 = processCpuMs(), main0 = threadCpuMs();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  if (!ms.empty()) {
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / static_cast<double>(ms.size());
    state.counters["main_ms"] = (threadCpuMs() - main0) / static_cast<double>(ms.size());
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.SetLabel(window()->rendererName());
}

void BM_FloorClearAndSwap(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  timeFrames(state, [] {
    SDL_PumpEvents();
    glClearColor(0.3f, 0.5f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window()->swap();
  });
}

void addSun(Engine& e, bool shadows) {
  GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({50, 30, 0});
  sun->addComponent<Light>()->setShadows(shadows);
}

GameObject* addCamera(Engine& e, glm::vec3 at, glm::vec3 lookAt) {
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition(at);
  cam->transform().lookAt(lookAt);
  cam->addComponent<Camera>()->setFarClip(800);
  return cam;
}

void build2000Boxes(Engine& e) {
  addSun(e, false);
  addCamera(e, {0, 25, -30}, {0, 0, 40});
  auto material = makeMaterial({0.7f, 0.6f, 0.5f, 1});
  for (int i = 0; i < 2000; ++i) {
    GameObject* o = e.createObject("Box");
    o->transform().setPosition({-50.0f + (i % 50) * 2.0f, 0.5f, (i / 50) * 2.0f});
    o->addComponent<MeshRenderer>(MeshBuilder::unitBox(), material);
  }
}

// The scenes measured at every quality tier, each against the floor and the boxes: one line each.
struct SceneCase {
  const char* name;
  int index;
  int mode;  // the "Mode" it is played in
};
constexpr SceneCase kScenes[] = {
    {"menu", kMenuScene, 0},
    {"offroad", kOffroadScene, 2},
    {"city", kCityScene, 1},
};
constexpr QualityTier kTiers[] = {QualityTier::High, QualityTier::Medium, QualityTier::Low};

// Runs `engine` in the window (loading `scene` first when given) and times its frames.
void runScene(benchmark::State& state, std::unique_ptr<Engine> engine, const SceneCase* scene,
              const std::function<void(Engine&)>& afterLoad = {}) {
  WindowBackend::Options options;
  options.audio = false;
  if (scene && scene->mode == 2) constants::currentlevel = 1;
  WindowBackend backend(*engine, *window(), options);
  engine->setBackend(&backend);
  if (scene) {
    engine->settings().setInt("Mode", scene->mode);
    engine->loadScene(scene->index);
  }
  for (int i = 0; i < 30; ++i) engine->runFrame(1.0 / 60);  // settle: uploads, first shadows
  if (afterLoad) afterLoad(*engine);
  timeFrames(state, [&] {
    backend.pumpEvents();
    engine->runFrame(1.0 / 60);
  });
  state.counters["draws"] = backend.renderStats().drawCalls;
  state.counters["shadowed_draws"] = backend.renderStats().shadowedDraws;
  state.counters["instances"] = backend.renderStats().instances;
  state.counters["triangles"] = backend.renderStats().triangles;
  engine->setBackend(nullptr);
}

// A game engine on a throwaway data directory, removed with it.
struct GameEngine {
  GameEngine() {
    options.dataDir = std::filesystem::temp_directory_path() / ("fm-bench-" + std::to_string(getpid()));
    options.seed = 1;
    engine = createGameEngine(options);
  }
  ~GameEngine() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(*options.dataDir, ec);
  }
  AppOptions options;
  std::unique_ptr<Engine> engine;
};

void BM_Instanced2000Boxes(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  auto engine = std::make_unique<Engine>();
  build2000Boxes(*engine);
  runScene(state, std::move(engine), nullptr);
}

void sceneAtTier(benchmark::State& state, SceneCase scene, QualityTier tier) {
  if (!window()) return state.SkipWithError("no window");
  GameEngine game;
  if (!game.engine->hasScene(scene.index)) return state.SkipWithError("scene not built into this game");
  RenderQuality::of(*game.engine).setTier(tier);
  runScene(state, std::move(game.engine), &scene);
  state.SetLabel(window()->rendererName() + ", " + scene.name + " at " + RenderQuality::name(tier));
}

// The offroad scene at the high tier without the overhead map's camera pass: the difference to
// "Scene/offroad/high" is what the map costs.
void BM_OffroadSceneWithoutMap(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  GameEngine game;
  RenderQuality::of(*game.engine).setTier(QualityTier::High);
  runScene(state, std::move(game.engine), &kScenes[1], [](Engine& e) {
    if (GameObject* map = e.findByName("MiniMapCamera")) map->setActive(false);
  });
  state.SetLabel(window()->rendererName() + ", offroad at high without the map");
}

// A real drive: the game's own autopilot plays the scene in the window at the wall clock's frame
// times, as a player's run does, for `iterations` frames after it has settled; each frame is timed
// at its buffer swap (one swap to the next).
void driveAtTier(benchmark::State& state, SceneCase scene, QualityTier tier) {
  if (!window()) return state.SkipWithError("no window");
  GameEngine game;
  Engine& e = *game.engine;
  if (!e.hasScene(scene.index)) return state.SkipWithError("scene not built into this game");
  RenderQuality::of(e).setTier(tier);
  WindowBackend::Options options;
  options.audio = false;
  WindowBackend backend(e, *window(), options);
  e.setBackend(&backend);
  e.settings().setInt("Mode", scene.mode);
  constants::currentlevel = 1;
  constants::scenetoload = scene.index;
  e.setTimeScale(1);
  e.loadScene(scene.index);
  for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
  auto* hooks = e.service<ScriptHooks>();
  std::string error;
  if (!hooks || !hooks->autopilot(true, error)) {
    e.setBackend(nullptr);
    return state.SkipWithError(("no autopilot: " + error).c_str());
  }
  backend.clearSwapTimes();
  auto last = Clock::now();
  for (auto _ : state) {
    backend.pumpEvents();
    const auto now = Clock::now();
    e.runFrame(std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3));
    last = now;
  }
  backend.showFrame();
  state.counters["median_ms"] = backend.swapTimes().median();
  state.counters["p95_ms"] = backend.swapTimes().p95();
  state.counters["triangles"] = backend.renderStats().triangles;
  state.SetLabel(window()->rendererName() + ", drive in " + scene.name + " at " + RenderQuality::name(tier));
  e.setBackend(nullptr);
}

// The first start's pick: the menu scene on a fresh installation with the tier probe measuring,
// as the game does it; the label names the tier it kept.
void BM_FirstStartPick(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  GameEngine game;
  Engine& e = *game.engine;
  WindowBackend::Options options;
  options.audio = false;
  options.adaptQuality = true;
  WindowBackend backend(e, *window(), options);
  e.setBackend(&backend);
  e.loadScene(kMenuScene);
  int frames = 0;
  for (auto _ : state)
    while (frames < 2000 && backend.tierProbe()->state() == TierProbe::State::Probing) {
      backend.pumpEvents();
      e.runFrame(1.0 / 60);
      ++frames;
    }
  const QualityTier picked = RenderQuality::of(e).tier();
  state.counters["frames"] = frames;
  state.counters["tier"] = static_cast<double>(picked);
  state.SetLabel(std::string(RenderQuality::name(picked)) + ": " + backend.tierProbe()->verdict());
  e.setBackend(nullptr);
}

}  // namespace
}  // namespace fm

int main(int argc, char** argv) {
  using namespace fm;
  benchmark::RegisterBenchmark("FloorClearAndSwap", BM_FloorClearAndSwap)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(300);
  benchmark::RegisterBenchmark("Instanced2000Boxes", BM_Instanced2000Boxes)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(300);
  for (const SceneCase& scene : kScenes)
    for (QualityTier tier : kTiers)
      benchmark::RegisterBenchmark(
          (std::string("Scene/") + scene.name + "/" + RenderQuality::name(tier)).c_str(), sceneAtTier, scene,
          tier)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(300);
  benchmark::RegisterBenchmark("OffroadSceneWithoutMap", BM_OffroadSceneWithoutMap)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(300);
  for (const SceneCase& scene : kScenes)
    if (scene.index != kMenuScene)
      for (QualityTier tier : kTiers)
        benchmark::RegisterBenchmark(
            (std::string("Drive/") + scene.name + "/" + RenderQuality::name(tier)).c_str(), driveAtTier,
            scene, tier)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(600);
  benchmark::RegisterBenchmark("FirstStartPick", BM_FirstStartPick)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
