// Frame time in the window at 1280 x 720: a bare SDL2 window that only clears and swaps (the
// floor), 2,000 instanced boxes, and the offroad scene with its HUD and shadows (a stand-in of
// terrain, props, vehicle and HUD while the game has no offroad scene). Each frame is timed
// whole, from one frame's start to the next, and reported as median_ms and p95_ms. Without a
// display it starts its own Xvfb server; tools/bench-window.sh runs it with llvmpipe's default
// threads and with LP_NUM_THREADS=2.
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

#include "app/GameSetup.h"
#include "content/meshes/MeshBuilder.h"
#include "content/offroad/OffroadTerrain.h"
#include "content/textures/ProceduralTextures.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fm {
namespace {

constexpr int kOffroadScene = 2;
using Clock = std::chrono::steady_clock;

// Starts Xvfb when there is no display; it ends with this process.
bool ensureDisplay() {
  if (const char* d = std::getenv("DISPLAY"); d && *d) return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (pid > 0 && poll(&p, 1, 15000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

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

// Times each iteration of `frame` and reports the median and 95th percentile, and the mean CPU
// time per frame over all threads (cpu_ms: steadier than wall time on a busy machine).
template <class F>
void timeFrames(benchmark::State& state, F&& frame) {
  std::vector<double> ms;
  const double cpu0 = processCpuMs();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  if (!ms.empty()) state.counters["cpu_ms"] = (processCpuMs() - cpu0) / static_cast<double>(ms.size());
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

// What the offroad scene draws, while the game has none: the terrain, a few hundred rocks and
// trees, a vehicle of a dozen parts, fog, shadows and a HUD of texts and meters.
void buildOffroadStandIn(Engine& e) {
  ProceduralTextures::registerAll(TextureLibrary::of(e));
  RenderSettings::of(e).setFog(true);
  RenderSettings::of(e).setFogDensity(0.004f);
  addSun(e, true);
  OffroadTerrain::build(e);
  const float y = OffroadTerrain::heightAt(0, 0);
  addCamera(e, {0, y + 4, -8}, {0, y + 1, 4});
  auto rock = makeMaterial({0.5f, 0.48f, 0.45f, 1}), trunk = makeMaterial({0.4f, 0.28f, 0.15f, 1});
  auto leaves = makeMaterial({0.2f, 0.45f, 0.15f, 1});
  for (int i = 0; i < 400; ++i) {
    const float x = -200.0f + (i * 37 % 400), z = -100.0f + (i * 53 % 400);
    GameObject* o = e.createObject("Prop");
    o->transform().setPosition({x, OffroadTerrain::heightAt(x, z), z});
    if (i % 2) {
      o->transform().setLocalScale({1.5f, 1.0f, 1.2f});
      o->addComponent<MeshRenderer>(MeshBuilder::unitSphere(), rock);
    } else {
      GameObject* t = e.createObject("Trunk", o);
      t->transform().setLocalPosition({0, 1.5f, 0});
      t->transform().setLocalScale({0.4f, 3, 0.4f});
      t->addComponent<MeshRenderer>(MeshBuilder::unitCylinder(), trunk);
      GameObject* c = e.createObject("Crown", o);
      c->transform().setLocalPosition({0, 4.5f, 0});
      c->transform().setLocalScale({3, 4, 3});
      c->addComponent<MeshRenderer>(MeshBuilder::unitCone(), leaves);
    }
  }
  auto body = makeMaterial({1, 1, 1, 1}, TextureLibrary::of(e).find("body0"));
  GameObject* vehicle = e.createObject("Vehicle");
  vehicle->transform().setPosition({0, y, 0});
  for (int i = 0; i < 12; ++i) {
    GameObject* part = e.createObject("Part", vehicle);
    part->transform().setLocalPosition({(i % 3 - 1) * 0.5f, 0.4f + (i / 3) * 0.3f, 0});
    part->transform().setLocalScale({0.5f, 0.3f, 1.8f});
    part->addComponent<MeshRenderer>(i % 4 ? MeshBuilder::unitBox() : MeshBuilder::unitCylinder(), body);
  }
  GameObject* hud = e.createObject("HUD");
  hud->addComponent<RectTransform>()->stretchToParent();
  hud->addComponent<Canvas>();
  for (int i = 0; i < 8; ++i) {
    GameObject* o = e.createObject(i == 0 ? "TimerText" : "Label", hud);
    auto* r = o->addComponent<RectTransform>();
    r->setAnchors({0, 1}, {0, 1});
    r->setPivot({0, 1});
    r->setAnchoredPosition({20.0f + 150 * i, -20});
    r->setSizeDelta({140, 60});
    o->addComponent<Image>()->setColor({0, 0, 0, 0.4f});
    GameObject* t = e.createObject("Text", o);
    t->addComponent<RectTransform>()->stretchToParent();
    t->addComponent<Text>()->setText("02:34");
    t->getComponent<Text>()->setFontSize(36);
  }
}

void runScene(benchmark::State& state, std::unique_ptr<Engine> engine, bool offroad,
              const std::function<void(Engine&)>& afterLoad = {}) {
  WindowBackend::Options options;
  options.audio = false;
  WindowBackend backend(*engine, *window(), options);
  engine->setBackend(&backend);
  if (offroad && engine->hasScene(kOffroadScene)) {
    engine->settings().setInt("Mode", 2);
    engine->loadScene(kOffroadScene);
  }
  for (int i = 0; i < 30; ++i) engine->runFrame(1.0 / 60);  // settle: uploads, first shadows
  if (afterLoad) afterLoad(*engine);
  timeFrames(state, [&] {
    backend.pumpEvents();
    engine->runFrame(1.0 / 60);
  });
  state.counters["draws"] = backend.renderStats().drawCalls;
  state.counters["instances"] = backend.renderStats().instances;
  state.counters["triangles"] = backend.renderStats().triangles;
  engine->setBackend(nullptr);
}

void BM_Instanced2000Boxes(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  auto engine = std::make_unique<Engine>();
  build2000Boxes(*engine);
  runScene(state, std::move(engine), false);
}

void BM_OffroadScene(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  AppOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / ("fm-bench-" + std::to_string(getpid()));
  options.seed = 1;
  auto engine = createGameEngine(options);
  const bool real = engine->hasScene(kOffroadScene);
  if (!real) buildOffroadStandIn(*engine);
  runScene(state, std::move(engine), true);
  state.SetLabel(window()->rendererName() + (real ? ", offroad scene" : ", offroad stand-in"));
  std::error_code ec;
  std::filesystem::remove_all(*options.dataDir, ec);
}

// The same scene without the overhead map's camera pass: the difference is what the map costs.
void BM_OffroadSceneWithoutMap(benchmark::State& state) {
  if (!window()) return state.SkipWithError("no window");
  AppOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / ("fm-bench-" + std::to_string(getpid()));
  options.seed = 1;
  auto engine = createGameEngine(options);
  runScene(state, std::move(engine), true, [](Engine& e) {
    if (GameObject* map = e.findByName("MiniMapCamera")) map->setActive(false);
  });
  std::error_code ec;
  std::filesystem::remove_all(*options.dataDir, ec);
}

BENCHMARK(BM_FloorClearAndSwap)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Instanced2000Boxes)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_OffroadScene)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_OffroadSceneWithoutMap)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace fm

BENCHMARK_MAIN();
