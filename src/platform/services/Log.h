// The diagnostic log. Lines go to an in-memory buffer (read by tests and play scripts), to a
// size-capped file in the data directory when one is set, and to the console when asked (--log).
// The player never sees them.
//
// Levels: info and error for the game's own diagnostic lines, warning for the engine's problems,
// debug for lines written every frame. A line reads "debug: TEXT", "info: TEXT", "warning: TEXT" or
// "error: TEXT". The buffer keeps every level (scripts read debug lines too); the file and the
// console keep only lines from the kept level up (info unless asked, `--log debug`), so that
// per-frame lines never rotate a one-off diagnostic out of the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fm {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  // Files above this size are rotated: the current one becomes "faremeter.log.1" (replacing the
  // previous one) and a new one is started. Usually 1 MiB.
  static constexpr std::size_t kDefaultFileCap = 1 << 20;
  // The in-memory buffer keeps at most this many lines; older ones are dropped first.
  static constexpr std::size_t kBufferCap = 100000;

  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void debug(std::string_view text) { write(LogLevel::Debug, text); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  // An error the player must hear about (progress that will not be saved): an error line, and the
  // text on the console even when the log is not echoed there.
  void alert(std::string_view text);
  void write(LogLevel level, std::string_view text);

  // Starts writing "faremeter.log" in `directory` (created if needed). Failure is reported as a
  // warning in the buffer and the log goes on without a file.
  void openFile(const std::filesystem::path& directory, std::size_t capBytes = kDefaultFileCap);
  std::filesystem::path filePath() const { return filePath_; }
  void setConsole(bool on) { console_ = on; }
  // The lowest level the file and the console keep (default info).
  void setKeptLevel(LogLevel level) { keptLevel_ = level; }
  LogLevel keptLevel() const { return keptLevel_; }
  // "debug", "info", "warning", "error"; false for any other name.
  static bool parseLevel(std::string_view name, LogLevel& level);

  // Every buffered line, "level: text", oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines since the last mark() (what a script's `mark` forgets).
  std::vector<std::string> linesSinceMark() const;
  void mark() { markIndex_ = lines_.size(); }
  // True when some line since the mark contains `text`.
  bool containsSinceMark(std::string_view text) const;

  static const char* levelName(LogLevel level);

 private:
  void append(std::string line);
  void writeToFile(const std::string& line);
  // Reports a file failure as a warning in the buffer and goes on without the file.
  void fileProblem(const std::string& what);
  void rotate();

  std::vector<std::string> lines_;
  std::size_t markIndex_ = 0;
  std::filesystem::path filePath_;
  std::ofstream file_;
  std::size_t fileBytes_ = 0;
  std::size_t fileCap_ = kDefaultFileCap;
  bool console_ = false;
  LogLevel keptLevel_ = LogLevel::Info;
};

}  // namespace fm
