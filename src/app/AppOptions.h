// The command line, parsed once by main and handed to the run it chose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/Log.h"

namespace fm {

struct AppOptions {
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path>
      dataDir;  // default: $XDG_DATA_HOME/faremeter or ~/.local/share/faremeter
  // A throwaway store and log in memory, nothing read or written on disk (the demo and the
  // autopilot without --data-dir: they must never touch the player's save).
  bool throwawayStore = false;
  std::optional<std::uint64_t> seed;     // default: from the clock
  double frameDt = 1.0 / 60.0;           // headless and scripted frame time, unscaled seconds
  bool log = false;                      // echo log lines to the console
  LogLevel logLevel = LogLevel::Info;    // the lowest level the console and the log file keep
  bool demo = false;                     // headless demo run
  std::optional<std::string> autopilot;  // autopilot arguments
  // window only
  bool fullscreen = false;
  bool vsync = true;
  bool stats = false;
  std::optional<std::filesystem::path> screenshot;
  double screenshotAfter = 3.0;
  // Kept in the store for this and later runs: the quality tier ("high", "medium", "low") and the
  // 3D render scale (0.25..1, 0 for the tier's own).
  std::optional<std::string> quality;
  std::optional<float> renderScale;
};

// Exit statuses: 0 done, 1 a failed `expect` or `until` in a play script, 2 a script line that
// cannot run or a bad command line, 3 no window to play in (no display, a build without the window
// backend, a window or renderer that would not start).
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoWindow = 3;

// The data directory the options select, following the XDG rules: --data-dir, else an absolute
// $XDG_DATA_HOME/faremeter (a relative one is ignored), else ~/.local/share/faremeter.
std::filesystem::path resolveDataDir(const AppOptions& options);

// The demo, the autopilot and play scripts play on a throwaway store unless --data-dir is given,
// so that they never touch the player's save. Sets `throwawayStore` where that applies and returns
// the line that tells the player so, or nothing.
std::optional<std::string> chooseThrowawayStore(AppOptions& options);

// --seed: a whole number from 0 to 2^64 - 1, digits only (no sign, no wrapping).
std::optional<std::uint64_t> parseSeed(const std::string& text);

}  // namespace fm
