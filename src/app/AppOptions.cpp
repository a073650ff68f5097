/*
 * Picks the data directory by precedence: the explicit option, XDG_DATA_HOME, HOME, then the
 * working directory; a variable set to an empty string counts as unset.
 */
#include "app/AppOptions.h"

#include <cstdlib>

namespace fm {

std::filesystem::path resolveDataDir(const AppOptions& options) {
  if (options.dataDir) return *options.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "faremeter";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "faremeter";
  return std::filesystem::current_path() / "faremeter-data";
}

}  // namespace fm
