// Scene load times, for every scene in kScenes (menu, city, offroad):
//   FirstLoad/NAME   a fresh engine loading the scene (what the first load of a run pays, with
//                    nothing built yet), one frame included;
//   Reload/NAME      loading it again in the same run (restart, next level, the autopilot's
//                    levels), which reuses what the run has built;
//   Run/NAME         whole headless runs of the game, one loading the scene and one loading
//                    nothing, interleaved, each a fresh process and data directory: run_ms and
//                    nothing_ms are their medians, ratio is run_ms / nothing_ms.
// Times are medians of the iterations (median_ms), steadier than means on a shared machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

extern char** environ;

namespace fm {
namespace {

struct SceneCase {
  const char* name;
  int index;
  const char* mode;  // the "Mode" the scene is played in, or null
};

// One line per scene.
constexpr SceneCase kScenes[] = {
    {"menu", 0, nullptr},
    {"city", 1, "1"},
    {"offroad", 2, "2"},
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::filesystem::path freshDir(const std::string& tag) {
  static int count = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("fm-load-bench-" + std::to_string(getpid()) + "-" + tag + "-" + std::to_string(++count));
  std::filesystem::remove_all(dir);
  return dir;
}

std::unique_ptr<Engine> makeEngine(const std::filesystem::path& dir) {
  AppOptions options;
  options.dataDir = dir;
  options.seed = 1;
  return createGameEngine(options);
}

void loadOnce(Engine& engine, const SceneCase& scene) {
  if (scene.mode) engine.settings().setInt("Mode", std::atoi(scene.mode));
  engine.loadScene(scene.index);
  engine.runFrame(1.0 / 60);
}

void firstLoad(benchmark::State& state, const SceneCase& scene) {
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = freshDir("first");
    auto engine = makeEngine(dir);
    if (!engine->hasScene(scene.index)) {
      state.SkipWithError("scene not built into this game");
      break;
    }
    state.ResumeTiming();
    const auto t0 = Clock::now();
    loadOnce(*engine, scene);
    ms.push_back(msSince(t0));
    state.PauseTiming();
    engine.reset();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["median_ms"] = median(ms);
}

void reload(benchmark::State& state, const SceneCase& scene) {
  const auto dir = freshDir("reload");
  auto engine = makeEngine(dir);
  if (!engine->hasScene(scene.index)) return state.SkipWithError("scene not built into this game");
  loadOnce(*engine, scene);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    loadOnce(*engine, scene);
    ms.push_back(msSince(t0));
  }
  state.counters["median_ms"] = median(ms);
  engine.reset();
  std::filesystem::remove_all(dir);
}

// Wall time of one headless run of `script`, ms; negative when it failed.
double timeRun(const std::filesystem::path& script) {
  const auto dir = freshDir("run");
  const std::string bin = FAREMETER_BIN, scriptArg = script.string(), dirArg = dir.string();
  std::vector<char*> argv = {const_cast<char*>(bin.c_str()),
                             const_cast<char*>("--headless"),
                             const_cast<char*>("--script"),
                             const_cast<char*>(scriptArg.c_str()),
                             const_cast<char*>("--data-dir"),
                             const_cast<char*>(dirArg.c_str()),
                             nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  const double ms = msSince(t0);
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove_all(dir);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void runVersusNothing(benchmark::State& state, const SceneCase& scene) {
  const auto dir = freshDir("scripts");
  std::filesystem::create_directories(dir);
  const auto nothing = dir / "nothing.fms", load = dir / "load.fms";
  std::ofstream(nothing) << "frames 1\n";
  std::ofstream(load) << (scene.mode ? std::string("set-int Mode ") + scene.mode + "\n" : "") << "scene "
                      << scene.index << "\nframes 1\n";
  std::vector<double> runs, nothings;
  bool flip = false;
  for (auto _ : state) {
    // Alternate which goes first, so neither always runs on a warmer machine.
    const double a = timeRun(flip ? load : nothing), b = timeRun(flip ? nothing : load);
    const double run = flip ? a : b, none = flip ? b : a;
    flip = !flip;
    if (run < 0 || none < 0) {
      state.SkipWithError("a run of the game failed (is the scene built into it?)");
      break;
    }
    runs.push_back(run);
    nothings.push_back(none);
  }
  std::filesystem::remove_all(dir);
  state.counters["run_ms"] = median(runs);
  state.counters["nothing_ms"] = median(nothings);
  state.counters["ratio"] = median(nothings) > 0 ? median(runs) / median(nothings) : 0;
}

}  // namespace
}  // namespace fm

int main(int argc, char** argv) {
  for (const fm::SceneCase& scene : fm::kScenes) {
    benchmark::RegisterBenchmark((std::string("FirstLoad/") + scene.name).c_str(), fm::firstLoad, scene)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark((std::string("Reload/") + scene.name).c_str(), fm::reload, scene)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark((std::string("Run/") + scene.name).c_str(), fm::runVersusNothing, scene)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
