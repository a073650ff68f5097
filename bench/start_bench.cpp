// Time from starting the game to its first drawn menu frame, beside a bare SDL2 window's first
// frame in the same run: each iteration opens a new window, draws one frame, waits until the GPU has
// finished it and closes everything again. The game's iteration does what launching it does, in
// process: the engine and its content, the window, the renderer and audio backend, the menu scene
// on a fresh installation's store (the privacy notice over the street), then its first frame; a
// second start's (the cache a first start made is there) and a first start's, with nothing cached. Reported
// as median_ms and p95_ms; bench/run-start-bench.sh prints both and their ratio. Without a display it starts
// its own Xvfb server.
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

template <class F>
void timeStarts(benchmark::State& state, F&& start) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!start()) return state.SkipWithError("the window did not open");
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
}

// SDL2 alone: a 1280 x 720 window with an OpenGL 3.3 core context, cleared and swapped once.
void BM_BareSdlWindowFirstFrame(benchmark::State& state) {
  if (!ensureDisplay()) return state.SkipWithError("no display");
  timeStarts(state, [] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    const bool ok = context != nullptr;
    if (ok) {
      SDL_PumpEvents();
      glClearColor(0.3f, 0.5f, 0.8f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      SDL_GL_SwapWindow(window);
      glFinish();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
  });
}

// One start of the game, as launching it does: engine and content, window, renderer and audio,
// the menu scene's first frame. The store is always a fresh installation's (the privacy notice
// over the street); `cacheDir` is the game's cache folder inside `dataDir`.
bool startGame(const std::filesystem::path& dataDir, const std::filesystem::path& cacheDir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec))
    if (entry.path() != cacheDir) std::filesystem::remove_all(entry.path(), ec);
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
    return false;
  }
  bool drawn = false;
  {
    WindowBackend::Options backendOptions;
    backendOptions.cacheDir = cacheDir;
    WindowBackend backend(*engine, *window, backendOptions);
    engine->setBackend(&backend);
    if (backend.valid() && engine->loadScene(kMenuScene)) {
      backend.pumpEvents();
      engine->runFrame(1.0 / 60);
      glFinish();
      drawn = engine->sceneIndex() == kMenuScene;
    }
    engine->setBackend(nullptr);
  }
  engine->shutdown();
  return drawn;
}

// A player's second start: what the first one cached is there (the game's cache folder, and
// Mesa's shader cache under ~/.cache as the machine has it). One untimed start fills the cache.
void BM_GameMenuFirstFrame(benchmark::State& state) {
  if (!ensureDisplay()) return state.SkipWithError("no display");
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("fm-start-bench-" + std::to_string(getpid()));
  const auto cacheDir = dataDir / "cache";
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  std::filesystem::create_directories(dataDir, ec);
  if (!startGame(dataDir, cacheDir)) return state.SkipWithError("the window did not open");
  timeStarts(state, [&] { return startGame(dataDir, cacheDir); });
  std::filesystem::remove_all(dataDir, ec);
}

// The very first start: the game's cache folder empty every time (Mesa's shader cache is left as
// the machine has it, warm after the first run).
void BM_GameMenuFirstFrameCold(benchmark::State& state) {
  if (!ensureDisplay()) return state.SkipWithError("no display");
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("fm-start-bench-" + std::to_string(getpid()));
  const auto cacheDir = dataDir / "cache";
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  timeStarts(state, [&] {
    std::filesystem::remove_all(cacheDir, ec);
    return startGame(dataDir, cacheDir);
  });
  std::filesystem::remove_all(dataDir, ec);
}

// The font atlas alone, the part of a start the cache is for: rasterised, and read back.
void BM_FontAtlasRasterised(benchmark::State& state) {
  Log log;
  const auto fonts = FontAtlasData::readFonts(log);
  if (!fonts) return state.SkipWithError("no fonts");
  timeStarts(state, [&] { return FontAtlasData::rasterise(*fonts, log).has_value(); });
}

void BM_FontAtlasFromCache(benchmark::State& state) {
  Log log;
  const auto dir = std::filesystem::temp_directory_path() / ("fm-font-bench-" + std::to_string(getpid()));
  if (!FontAtlasData::obtain(dir, log)) return state.SkipWithError("no fonts");
  timeStarts(state, [&] { return FontAtlasData::obtain(dir, log).has_value(); });
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_BareSdlWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameMenuFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameMenuFirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FontAtlasRasterised)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FontAtlasFromCache)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace fm

BENCHMARK_MAIN();
