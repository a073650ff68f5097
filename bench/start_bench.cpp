// Time from starting the game to its first menu frame on the screen, beside a bare SDL2 window's
// first frame in the same run: each start opens a new window, draws one frame, waits until the GPU
// has finished it (the time stops there) and closes everything again. The game's start does what
// launching it does, in process: the engine and its content, the window, the renderer and audio
// backend, the menu scene on a fresh installation's store (the privacy notice over the street),
// then its first frame; once as a second start (with what a first start cached) and once as a
// first start (nothing of the game's cached). The three kinds are taken in turn, 15 of each.
// Reported as medians and 95th percentiles (bare_ms, second_ms, first_ms, ..._p95_ms);
// bench/run-start-bench.sh prints them and their ratios. Also the font atlas alone, rasterised and
// read from its cache. Without a display it starts its own Xvfb server.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "BenchDisplay.h"
#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "platform/backend/FontAtlasData.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMenuScene = 0;

// Milliseconds from `t0` to now.
double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// SDL2 alone: a 1280 x 720 window with an OpenGL 3.3 core context, cleared and swapped once.
// Milliseconds to that frame being done, or a negative number when the window did not open.
double bareWindowStart() {
  const auto t0 = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  double ms = -1;
  if (context) {
    SDL_PumpEvents();
    glClearColor(0.3f, 0.5f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    ms = msSince(t0);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ms;
}

// One start of the game, as launching it does: engine and content, window, renderer and audio,
// the menu scene's first frame on the screen. The store is always a fresh installation's (the
// privacy notice over the street); `cacheDir` is the game's cache folder inside `dataDir`.
// Milliseconds to that frame, or a negative number when it was not drawn.
double gameStart(const std::filesystem::path& dataDir, const std::filesystem::path& cacheDir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec))
    if (entry.path() != cacheDir) std::filesystem::remove_all(entry.path(), ec);
  const auto t0 = Clock::now();
  AppOptions options;
  options.dataDir = dataDir;
  options.seed = 1;
  auto engine = createGameEngine(options);
  SdlWindow::Options windowOptions;
  windowOptions.vsync = false;
  std::string error;
  auto window = SdlWindow::open(windowOptions, engine->log(), error);
  if (!window) {
    std::cerr << "start_bench: " << error << "\n";
    return -1;
  }
  double ms = -1;
  {
    WindowBackend::Options backendOptions;
    backendOptions.cacheDir = cacheDir;
    WindowBackend backend(*engine, *window, backendOptions);
    engine->setBackend(&backend);
    if (backend.valid() && engine->loadScene(kMenuScene)) {
      backend.pumpEvents();
      engine->runFrame(1.0 / 60);
      // On a software rasteriser the backend holds a frame until the next one starts: this is
      // where it would go out.
      window->swap();
      glFinish();
      if (engine->sceneIndex() == kMenuScene) ms = msSince(t0);
    }
    engine->setBackend(nullptr);
  }
  engine->shutdown();
  return ms;
}

struct Figures {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  double at(double q) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
  }
};

// The three starts taken in turn, each iteration in another order, so that the shared machine's
// load falls on all of them alike: a bare window, the game's second start (what its first start
// cached is there: the game's cache folder, and Mesa's shader cache under ~/.cache as the machine
// has it; one untimed start fills them) and its first start (the game's cache folder empty; Mesa's
// shader cache is left as it is). Teardown is not timed.
void BM_Starts(benchmark::State& state) {
  if (!ensureDisplay()) return state.SkipWithError("no display");
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("fm-start-bench-" + std::to_string(getpid()));
  const auto cacheDir = dataDir / "cache";
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  std::filesystem::create_directories(dataDir, ec);
  if (gameStart(dataDir, cacheDir) < 0) return state.SkipWithError("the game's window did not open");
  Figures bare, second, first;
  int turn = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      double ms = 0;
      switch ((turn + k) % 3) {
        case 0:
          ms = bareWindowStart();
          bare.add(ms);
          break;
        case 1:
          ms = gameStart(dataDir, cacheDir);
          second.add(ms);
          break;
        default:
          std::filesystem::remove_all(cacheDir, ec);
          ms = gameStart(dataDir, cacheDir);
          first.add(ms);
      }
      if (ms < 0) return state.SkipWithError("a window did not open");
    }
    ++turn;
  }
  std::filesystem::remove_all(dataDir, ec);
  state.counters["bare_ms"] = bare.at(0.5);
  state.counters["bare_p95_ms"] = bare.at(0.95);
  state.counters["second_ms"] = second.at(0.5);
  state.counters["second_p95_ms"] = second.at(0.95);
  state.counters["first_ms"] = first.at(0.5);
  state.counters["first_p95_ms"] = first.at(0.95);
}

template <class F>
void timeRuns(benchmark::State& state, F&& run) {
  Figures f;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!run()) return state.SkipWithError("no fonts");
    f.add(msSince(t0));
  }
  state.counters["median_ms"] = f.at(0.5);
}

// The font atlas alone, the part of a start the cache is for: rasterised, and read back.
void BM_FontAtlasRasterised(benchmark::State& state) {
  Log log;
  const auto fonts = FontAtlasData::readFonts(log);
  if (!fonts) return state.SkipWithError("no fonts");
  timeRuns(state, [&] { return FontAtlasData::rasterise(*fonts, log).has_value(); });
}

void BM_FontAtlasFromCache(benchmark::State& state) {
  Log log;
  const auto dir = std::filesystem::temp_directory_path() / ("fm-font-bench-" + std::to_string(getpid()));
  if (!FontAtlasData::obtain(dir, log)) return state.SkipWithError("no fonts");
  timeRuns(state, [&] { return FontAtlasData::obtain(dir, log).has_value(); });
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_Starts)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FontAtlasRasterised)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FontAtlasFromCache)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace fm

BENCHMARK_MAIN();
