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
  std::optional<std::filesystem::path> dataDir;  // default: $XDG_DATA_HOME/faremeter or ~/.local/share/faremeter
  // A throwaway store and log in memory, nothing read or written on disk (the demo and the
  // autopilot without --data-dir: they must never touch the player's save).
  bool throwawayStore = false;
  std::optional<std::uint64_t> seed;             // default: from the clock
  double frameDt = 1.0 / 60.0;                   // headless and scripted frame time, unscaled seconds
  bool log = false;                              // echo log lines to the console
  LogLevel logLevel = LogLevel::Info;            // the lowest level the console and the log file keep
  bool demo = false;                             // headless demo run
  std::optional<std::string> autopilot;          // autopilot arguments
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

// The data directory the options select, following the XDG rules.
std::filesystem::path resolveDataDir(const AppOptions& options);

}  // namespace fm
