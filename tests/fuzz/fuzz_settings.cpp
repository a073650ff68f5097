// Fuzzes the settings store's load: any bytes as "settings.db" must open as the store it is, or be
// moved aside with a line in the log and play go on from the defaults; every key the game reads
// must then read as a value of its type, and a write must commit or be reported, never a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace {

// The keys the game reads, with their types: 0 int, 1 float, 2 string.
constexpr struct {
  const char* key;
  int type;
} kKeys[] = {{"Mode", 0},
             {"score", 0},
             {"reward", 0},
             {"unlocklevels", 0},
             {"unlockplayer0", 0},
             {"unlockplayer1", 0},
             {"unlockplayer2", 0},
             {"unlockplayers0", 0},
             {"unlockplayers1", 0},
             {"unlockplayers2", 0},
             {"currentplayer", 0},
             {"Music", 1},
             {"Sound", 1},
             {"Musicchecked", 0},
             {"Soundchecked", 0},
             {"allsounds", 0},
             {"allsoundschecked", 0},
             {"privacy", 0},
             {"rateuslink", 2},
             {"moregameslink", 2},
             {"fm.graphics.tier", 2},
             {"fm.graphics.renderScale", 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("fm-fuzz-settings-" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / fm::SettingsStore::kFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fm::Log log;
  {
    fm::SettingsStore store(log, dir);
    store.setExitRetry(0);
    for (const auto& k : kKeys) {
      if (k.type == 0) store.setInt(k.key, store.getInt(k.key) + 1);
      if (k.type == 1) store.setFloat(k.key, store.getFloat(k.key) * 0.5f);
      if (k.type == 2) store.setString(k.key, store.getString(k.key) + "x");
    }
    store.commit();
  }
  // Whatever happened, the file the player had is never lost: in place, or kept aside.
  bool kept = fs::exists(dir / fm::SettingsStore::kFileName);
  for (const auto& entry : fs::directory_iterator(dir))
    kept = kept || entry.path().filename().string().find(".bad-") != std::string::npos;
  if (size > 0 && !kept) __builtin_trap();
  return 0;
}
