// The settings store's end-of-frame commit: on its own, and while another program holds the file's
// write lock (a frame must never wait for it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace fm {
namespace {

namespace fs = std::filesystem;

fs::path freshDirectory() {
  std::string pattern = (fs::temp_directory_path() / "fm-store-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void BM_CommitOneChangedValue(benchmark::State& state) {
  const fs::path dir = freshDirectory();
  {
    Log log;
    SettingsStore store(log, dir);
    int frame = 0;
    for (auto _ : state) {
      store.setInt("frame", ++frame);
      benchmark::DoNotOptimize(store.commit());
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CommitOneChangedValue)->Unit(benchmark::kMicrosecond);

void BM_CommitWhileAnotherProgramHoldsTheWriteLock(benchmark::State& state) {
  const fs::path dir = freshDirectory();
  {
    Log log;
    SettingsStore store(log, dir);
    store.setInt("frame", 0);
    store.commit();
    sqlite3* other = nullptr;
    sqlite3_open((dir / SettingsStore::kFileName).c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int frame = 0;
    for (auto _ : state) {
      store.setInt("frame", ++frame);
      benchmark::DoNotOptimize(store.commit());  // refused at once; the change stays pending
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CommitWhileAnotherProgramHoldsTheWriteLock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fm

BENCHMARK_MAIN();
