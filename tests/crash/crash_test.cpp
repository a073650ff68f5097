// The crash test: the real game, headless on a real data directory, killed with SIGKILL over and
// over, and after each kill the store it left checked.
//
//   crash_test GAME SHIM DIR KILLS [SEED]
//
// GAME is the game's binary, SHIM the fmfault library (tests/crash/fmfault.cpp), DIR this folder
// (for its play scripts). Runs, in turn: the city autopilot, the offroad autopilot, and a script
// that buys vehicles in the garages. Each run of a kind is first played to its end once with the
// shim tracing every commit: the states (score, reward, unlocklevels, owned vehicles) that a
// finished frame had. Then, KILLS times, the same run on a fresh directory is killed: half at a
// random moment from outside, half aimed by the shim just before or just after a commit that pays
// a fare or buys a vehicle. After each kill:
//   - the next start of the game reads the store in place (nothing moved aside, the values it
//     reads are those in the file),
//   - the file passes SQLite's integrity check,
//   - its state is one of the traced states (or the fresh store's): nothing lost, nothing mixed.
// Prints a summary and "N passed, N failed"; exits 1 when any kill left a bad store.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CrashSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace fmcrash;

struct Kind {
  const char* name;
  std::vector<std::string> args;  // after the game's path, before --seed and --data-dir
};

struct Reference {
  std::vector<std::string> states;  // in commit order
  std::set<std::string> known;
  std::vector<int> aimed;          // 1-based commits that changed the score or an owned vehicle
  std::vector<std::string> split;  // commits that made half of a frame's change
  double seconds = 0;
};

void loadTrace(const fs::path& file, std::vector<std::string>& states) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) states.push_back(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: crash_test GAME SHIM DIR KILLS [SEED]\n";
    return 2;
  }
  const std::string game = fs::absolute(argv[1]).string();
  const std::string shim = fs::absolute(argv[2]).string();
  const fs::path scripts = fs::absolute(argv[3]);
  const int kills = std::atoi(argv[4]);
  const unsigned seed =
      argc > 5 ? static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)) : std::random_device{}();
  const fs::path work = fs::temp_directory_path() / ("fm-crash-" + std::to_string(getpid()));
  fs::create_directories(work);

  const std::vector<Kind> kinds = {
      {"city autopilot", {"--headless", "--autopilot", "city 3"}},
      {"offroad autopilot", {"--headless", "--autopilot", "offroad 1-2"}},
      {"garage purchases", {"--headless", "--script", (scripts / "garage.fms").string()}},
  };
  constexpr int kSeedsPerKind = 3;
  // Every reference run first, side by side.
  std::map<std::pair<int, int>, Reference> references;
  {
    std::vector<std::thread> runs;
    for (int kind = 0; kind < static_cast<int>(kinds.size()); ++kind)
      for (int gameSeed = 1; gameSeed <= kSeedsPerKind; ++gameSeed) {
        Reference& ref = references[{kind, gameSeed}];
        runs.emplace_back([&, kind, gameSeed, &ref = ref] {
          const std::string tag = std::to_string(kind) + "-" + std::to_string(gameSeed);
          const fs::path dir = work / ("reference-" + tag);
          std::vector<std::string> args = kinds[static_cast<std::size_t>(kind)].args;
          args.insert(args.end(), {"--seed", std::to_string(gameSeed), "--data-dir", dir.string()});
          const fs::path trace = work / ("trace-" + tag + ".txt");
          const auto start = std::chrono::steady_clock::now();
          const Run run = runGame(game, args, {{"LD_PRELOAD", shim}, {"FM_TRACE", trace.string()}}, 0,
                                  work / ("reference-" + tag + ".out"));
          ref.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
            std::cerr << "crash test: the uninterrupted " << kinds[static_cast<std::size_t>(kind)].name
                      << " run (seed " << gameSeed << ") ended with status " << run.status << ":\n"
                      << run.out;
          loadTrace(trace, ref.states);
          ref.known.insert("");  // a fresh store, before its first commit
          for (std::size_t i = 0; i < ref.states.size(); ++i) {
            ref.known.insert(ref.states[i]);
            const std::string before = i ? ref.states[i - 1] : "";
            const bool paid = valueOf(before, "score") != valueOf(ref.states[i], "score");
            bool bought = false;
            for (const std::string key :
                 {"unlockplayer1", "unlockplayer2", "unlockplayers1", "unlockplayers2"})
              bought = bought || valueOf(before, key) != valueOf(ref.states[i], key);
            if (paid || bought) ref.aimed.push_back(static_cast<int>(i) + 1);
            // A purchase takes the price in the frame that grants the vehicle, and an offroad fare
            // raises "reward" in the frame that pays it: one commit each, or a kill between the
            // two would leave a state no frame had.
            const bool rewarded = valueOf(before, "reward") != valueOf(ref.states[i], "reward");
            if ((bought || rewarded) && !paid)
              ref.split.push_back("commit " + std::to_string(i + 1) + " changed \"" + ref.states[i] +
                                  "\" from \"" + before + "\" without the score");
          }
        });
      }
    for (std::thread& t : runs) t.join();
  }

  std::mutex mutex;
  int killed = 0, randomKills = 0, aimedKills = 0, finishedFirst = 0, checked = 0, bad = 0, done = 0;
  for (const auto& [which, ref] : references)
    for (const std::string& split : ref.split) {
      std::cout << "FAIL: " << kinds[static_cast<std::size_t>(which.first)].name << " seed " << which.second
                << ": " << split << "\n";
      ++bad;
    }
  auto one = [&](int i, std::mt19937& random) {
    const int kind = i % static_cast<int>(kinds.size());
    const int gameSeed = 1 + (i / static_cast<int>(kinds.size())) % kSeedsPerKind;
    const Reference& ref = references.at({kind, gameSeed});
    const fs::path dir = work / ("kill-" + std::to_string(i));
    std::vector<std::string> args = kinds[static_cast<std::size_t>(kind)].args;
    args.insert(args.end(), {"--seed", std::to_string(gameSeed), "--data-dir", dir.string()});
    std::string how;
    Run run;
    const bool atRandom = i % 2 == 0 || ref.aimed.empty();
    if (atRandom) {
      const double at = std::uniform_real_distribution<double>(0.005, ref.seconds * 0.9)(random);
      char text[64];
      std::snprintf(text, sizeof text, "at %.3f s of %.3f s", at, ref.seconds);
      how = text;
      run = runGame(game, args, {}, at, dir.string() + ".out");
    } else {
      const int commit =
          ref.aimed[std::uniform_int_distribution<std::size_t>(0, ref.aimed.size() - 1)(random)];
      const bool before = i % 4 == 1;
      how = std::string(before ? "just before" : "just after") + " commit " + std::to_string(commit);
      run = runGame(game, args,
                    {{"LD_PRELOAD", shim},
                     {"FM_KILL_COMMIT", std::to_string(commit)},
                     {"FM_KILL_POINT", before ? "before" : "after"}},
                    0, dir.string() + ".out");
    }
    const std::string what = std::string(kinds[static_cast<std::size_t>(kind)].name) + " seed " +
                             std::to_string(gameSeed) + ", killed " + how;
    const bool wasKilled = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;

    std::vector<std::string> problems;
    bool storeChecked = true;
    if (fs::exists(dir / "settings.db")) {
      const Run next = runGame(
          game, {"--headless", "--script", (scripts / "read-back.fms").string(), "--data-dir", dir.string()},
          {}, 0, dir.string() + ".next");
      if (!WIFEXITED(next.status) || WEXITSTATUS(next.status) != 0)
        problems.push_back("the next start failed: " + next.out);
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".bad-") != std::string::npos)
          problems.push_back("the next start moved the store aside as " + entry.path().string());
      std::string state, problem;
      if (!readState(dir / "settings.db", state, problem)) {
        problems.push_back(problem);
        storeChecked = false;
      } else {
        if (!ref.known.count(state)) problems.push_back("state no finished frame had: \"" + state + "\"");
        for (const char* key : {"score", "reward", "unlocklevels"}) {
          const std::string expected = std::string("{\"settings.") + key + "\":" + valueOf(state, key) + "}";
          if (next.out.find(expected) == std::string::npos)
            problems.push_back("the next start read other values than the file holds (" + expected +
                               "): " + next.out);
        }
      }
    }  // else killed before the store was made: the next start makes a fresh one

    std::lock_guard<std::mutex> lock(mutex);
    (wasKilled ? killed : finishedFirst)++;
    (atRandom ? randomKills : aimedKills)++;
    if (storeChecked) ++checked;
    if (!problems.empty()) {
      ++bad;
      std::cout << "FAIL: " << what << ":\n";
      for (const std::string& p : problems) std::cout << "  " << p << "\n";
      std::cout << "  kept in " << dir.string() << "\n";
    } else {
      fs::remove_all(dir);
      fs::remove(dir.string() + ".out");
      fs::remove(dir.string() + ".next");
    }
    if (++done % 100 == 0) std::cout << "crash test: " << done << " runs, " << bad << " bad\n" << std::flush;
  };

  // Kills side by side, one worker per two cores: a kill at a random moment lands anywhere in a
  // run however loaded the machine is, since the reference run's length was measured under load too.
  const int workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
  std::atomic<int> nextKill{0};
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      std::mt19937 random(seed + static_cast<unsigned>(w) * 7919u);
      for (int i = nextKill++; i < kills; i = nextKill++) one(i, random);
    });
  for (std::thread& t : pool) t.join();
  if (bad == 0) fs::remove_all(work);
  std::cout << "crash test (seed " << seed << "): " << killed << " kills (" << randomKills
            << " at random moments, " << aimedKills << " aimed before or after a fare or purchase commit), "
            << finishedFirst << " runs ended before their kill, " << checked
            << " stores checked, lost or mixed: " << bad << "\n";
  std::cout << std::max(0, kills - bad) << " passed, " << bad << " failed\n";
  return bad == 0 ? 0 : 1;
}
