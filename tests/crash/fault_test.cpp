// Fault injection at the file system: one commit of the settings store (three keys changed in one
// frame) played again and again, with the fmfault shim making the N-th file operation on the
// store (a write, a sync, a truncation, a rename, an unlink) fail, or killing the game just before
// it, for every N the commit and the game's start and exit reach. The same on a fresh directory,
// where the store is first created. After each run:
//   - the next start reads the store in place, whole (integrity check), nothing moved aside,
//   - it holds the old state or the new one, never a mix,
//   - when a failure left the old state, the game said on the console that it could not save.
//
//   fault_test GAME SHIM DIR     (DIR: this folder, for its play scripts)
//
// Prints each case that went wrong, a summary and "N passed, N failed"; exits 1 on any failure.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CrashSupport.h"

namespace {

using namespace fmcrash;

long readCount(const fs::path& file) {
  std::ifstream in(file);
  long n = 0;
  in >> n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: fault_test GAME SHIM DIR\n";
    return 2;
  }
  const std::string game = fs::absolute(argv[1]).string();
  const std::string shim = fs::absolute(argv[2]).string();
  const fs::path scripts = fs::absolute(argv[3]);
  const fs::path work = fs::temp_directory_path() / ("fm-fault-" + std::to_string(getpid()));
  fs::create_directories(work);
  const std::vector<std::string> newArgs = {"--headless", "--script",
                                            (scripts / "fault-commit.fms").string()};

  // The old state: a store made and written by the game.
  const fs::path old = work / "old";
  runGame(game,
          {"--headless", "--script", (scripts / "fault-before.fms").string(), "--data-dir", old.string()}, {},
          0, work / "old.out");
  std::string oldState, problem;
  if (!readState(old / "settings.db", oldState, problem)) {
    std::cerr << "fault test: the old store could not be made: " << problem << "\n";
    return 1;
  }
  const std::string newState = "reward=7 score=200 unlocklevels=3 ";

  struct Case {
    bool fresh;  // no store yet: the commit's run creates it
    bool kill;
    long op;
  };
  std::vector<Case> cases;
  for (const bool fresh : {false, true}) {
    const fs::path dir = work / (fresh ? "count-fresh" : "count-old");
    if (!fresh) fs::copy(old, dir, fs::copy_options::recursive);
    const fs::path count = work / "count.txt";
    runGame(
        game,
        [&] {
          std::vector<std::string> a = newArgs;
          a.insert(a.end(), {"--data-dir", dir.string()});
          return a;
        }(),
        {{"LD_PRELOAD", shim}, {"FM_FAULT_COUNT", count.string()}}, 0, work / "count.out");
    const long ops = readCount(count);
    std::cout << "fault test: " << ops << " file operations on the store in the run "
              << (fresh ? "that creates it" : "on the old store") << "\n";
    for (long op = 1; op <= ops; ++op)
      for (const bool kill : {false, true}) cases.push_back({fresh, kill, op});
  }

  std::mutex mutex;
  int bad = 0, oldKept = 0, newMade = 0, told = 0;
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < cases.size(); i = next++) {
      const Case& c = cases[i];
      const fs::path dir = work / ("case-" + std::to_string(i));
      if (!c.fresh) fs::copy(old, dir, fs::copy_options::recursive);
      std::vector<std::string> args = newArgs;
      args.insert(args.end(), {"--data-dir", dir.string()});
      const Run run = runGame(game, args,
                              {{"LD_PRELOAD", shim},
                               {"FM_FAULT_OP", std::to_string(c.op)},
                               {"FM_FAULT_MODE", c.kill ? "kill" : "fail"}},
                              0, dir.string() + ".out");
      std::vector<std::string> problems;
      std::string state;
      const Run nextStart = runGame(
          game, {"--headless", "--script", (scripts / "read-back.fms").string(), "--data-dir", dir.string()},
          {}, 0, dir.string() + ".next");
      if (!WIFEXITED(nextStart.status) || WEXITSTATUS(nextStart.status) != 0)
        problems.push_back("the next start failed: " + nextStart.out);
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".bad-") != std::string::npos)
          problems.push_back("the next start moved the store aside as " + entry.path().string());
      std::string why;
      if (!readState(dir / "settings.db", state, why)) {
        problems.push_back(why);
      } else {
        const std::string before = c.fresh ? "" : oldState;
        if (state != before && state != newState)
          problems.push_back("neither the old state \"" + before + "\" nor the new one: \"" + state + "\"");
        // Told on the console: the store's alert lines start "faremeter: SETTINGS:".
        const bool said = run.out.find("faremeter: SETTINGS:") != std::string::npos;
        if (!c.kill && state == before && !said)
          problems.push_back("the save failed and the player was not told: " + run.out);
        std::lock_guard<std::mutex> lock(mutex);
        (state == newState ? newMade : oldKept)++;
        if (!c.kill && said) ++told;
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (!problems.empty()) {
        ++bad;
        std::cout << "FAIL: " << (c.kill ? "killed before" : "failed") << " operation " << c.op
                  << " of the run " << (c.fresh ? "that creates the store" : "on the old store") << ":\n";
        for (const std::string& p : problems) std::cout << "  " << p << "\n";
        std::cout << "  kept in " << dir.string() << "\n";
      } else {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".out");
        fs::remove(dir.string() + ".next");
      }
    }
  };
  std::vector<std::thread> pool;
  const int workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
  for (int w = 0; w < workers; ++w) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  if (bad == 0) fs::remove_all(work);
  std::cout << "fault test: " << cases.size()
            << " cases (each file operation failed, and the game killed before it): " << oldKept
            << " left the old state, " << newMade << " the new one, " << told
            << " failures told on the console, " << bad << " bad\n";
  std::cout << cases.size() - static_cast<std::size_t>(bad) << " passed, " << bad << " failed\n";
  return bad == 0 ? 0 : 1;
}
