/*
 * Settles where the game keeps its data and checks two things taken from the command line.
 * resolveDataDir works down a list of fallbacks and touches no disk. chooseThrowawayStore calls it
 * only to name the save it leaves alone, and parseSeed stands apart from both.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cstdlib>

namespace fm {

std::filesystem::path resolveDataDir(const AppOptions& options) {
  if (options.dataDir) return *options.dataDir;
  // The XDG base directory rules: a relative path in the variable is invalid and to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "faremeter";
  // An empty HOME is passed over, since it would give a path relative to the working directory.
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "faremeter";
  return std::filesystem::current_path() / "faremeter-data";
}

std::optional<std::string> chooseThrowawayStore(AppOptions& options) {
  if (options.dataDir || !(options.demo || options.autopilot || options.script)) return std::nullopt;
  options.throwawayStore = true;
  const char* who = options.demo ? "the demo" : options.autopilot ? "the autopilot" : "the play script";
  return std::string("faremeter: ") + who + " plays on a throwaway store in memory; your save in " +
         resolveDataDir(options).string() + " is not touched (give --data-dir DIR to keep what it does)";
}

std::optional<std::uint64_t> parseSeed(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports overflow instead of wrapping: 18446744073709551615 is taken,
  // 18446744073709551616 gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace fm
