// Memory in the window, each case in a process of its own (forked) so that one does not inherit
// another's heap: a bare SDL2 window that clears and swaps (the floor), and the game driving each
// gameplay scene by its autopilot at the high tier, loaded on its own and come to from the menu
// as a player comes to it (the run keeps what the menu built for its next load). Reports the
// peak resident memory (peak_mb, VmHWM) and, for the game, its resident memory once the drive has
// settled (settled_mb) and again after a burst of 40 window resizes and a second of frames back at
// 1280 x 720 (after_resizes_mb).
// bench/run-memory-bench.sh prints them with their ratios. Without a display it starts its own
// Xvfb server.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "BenchDisplay.h"
#include "app/GameSetup.h"
#include "menus/OverlayNames.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/WindowBackend.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/services/ScriptHooks.h"
#include "platform/services/SettingsStore.h"
#include "state/constants.h"

namespace fm {
namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  return 0;
}

// Runs `work` in a child process that writes up to three figures back; false when it failed.
template <class F>
bool inChild(std::array<double, 3>& out, F&& work) {
  // For heaptrack, which does not follow a fork: one case a run (--benchmark_filter), in this process.
  if (std::getenv("FM_MEMORY_BENCH_INLINE")) return work(out);
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::array<double, 3> figures{};
    const bool ok = work(figures);
    if (ok && write(fds[1], figures.data(), sizeof figures) != static_cast<ssize_t>(sizeof figures)) _exit(2);
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  const bool read_ = read(fds[0], out.data(), sizeof out) == static_cast<ssize_t>(sizeof out);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_BareWindow(benchmark::State& state) {
  if (!ensureDisplay("1920x1080x24")) return state.SkipWithError("no display");
  std::array<double, 3> f{};
  for (auto _ : state)
    if (!inChild(f, [](std::array<double, 3>& out) {
          Log log;
          SdlWindow::Options o;
          o.vsync = false;
          std::string error;
          auto window = SdlWindow::open(o, log, error);
          if (!window) return false;
          for (int i = 0; i < 120; ++i) {
            SDL_PumpEvents();
            glClearColor(0.3f, 0.5f, 0.8f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            window->swap();
          }
          out[0] = statusMb("VmHWM");
          return true;
        }))
      return state.SkipWithError("the bare window failed");
  state.counters["peak_mb"] = f[0];
}

void BM_GameDrive(benchmark::State& state, int scene, int mode, bool fromMenu) {
  if (!ensureDisplay("1920x1080x24")) return state.SkipWithError("no display");
  std::array<double, 3> f{};
  for (auto _ : state)
    if (!inChild(f, [scene, mode, fromMenu](std::array<double, 3>& out) {
          AppOptions options;
          options.dataDir =
              std::filesystem::temp_directory_path() / ("fm-memory-bench-" + std::to_string(getpid()));
          options.seed = 1;
          auto engine = createGameEngine(options);
          SdlWindow::Options o;
          o.vsync = false;
          std::string error;
          auto window = SdlWindow::open(o, engine->log(), error);
          if (!window) return false;
          bool ok = false;
          {
            WindowBackend::Options bo;
            bo.audio = false;
            WindowBackend backend(*engine, *window, bo);
            engine->setBackend(&backend);
            RenderQuality::of(*engine).setTier(QualityTier::High);
            auto frames = [&](int n) {
              for (int i = 0; i < n; ++i) {
                backend.pumpEvents();
                engine->runFrame(1.0 / 60);
              }
            };
            if (fromMenu) {
              engine->loadScene(OverlayNames::kMenuScene);
              frames(60);
            }
            engine->settings().setInt("Mode", mode);
            constants::currentlevel = 1;
            constants::scenetoload = scene;
            engine->loadScene(scene);
            frames(30);
            auto* hooks = engine->service<ScriptHooks>();
            if (hooks && hooks->autopilot(true, error)) {
              frames(900);  // 15 s of play
              out[0] = statusMb("VmHWM");
              out[1] = statusMb("VmRSS");
              const int sizes[][2] = {{640, 360}, {1920, 1080}, {1024, 600}, {1600, 900}, {800, 480}};
              for (int i = 0; i < 40; ++i) {
                window->setSize(sizes[i % 5][0], sizes[i % 5][1]);
                frames(3);
              }
              window->setSize(1280, 720);
              frames(60);
              out[2] = statusMb("VmRSS");
              ok = true;
            }
            engine->setBackend(nullptr);
          }
          engine.reset();
          std::error_code ec;
          std::filesystem::remove_all(*options.dataDir, ec);
          return ok;
        }))
      return state.SkipWithError("the game's drive failed");
  state.counters["peak_mb"] = f[0];
  state.counters["settled_mb"] = f[1];
  state.counters["after_resizes_mb"] = f[2];
}

}  // namespace
}  // namespace fm

int main(int argc, char** argv) {
  using namespace fm;
  benchmark::RegisterBenchmark("BareWindow", BM_BareWindow)->Iterations(1);
  benchmark::RegisterBenchmark("GameDrive/offroad", BM_GameDrive, 2, 2, false)->Iterations(1);
  benchmark::RegisterBenchmark("GameDrive/city", BM_GameDrive, 1, 1, false)->Iterations(1);
  benchmark::RegisterBenchmark("GameDrive/offroad/from-menu", BM_GameDrive, 2, 2, true)->Iterations(1);
  benchmark::RegisterBenchmark("GameDrive/city/from-menu", BM_GameDrive, 1, 1, true)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
