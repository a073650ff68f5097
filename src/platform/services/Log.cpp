#include "platform/services/Log.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <system_error>

namespace fm {
namespace {

constexpr const char* kFileName = "faremeter.log";
constexpr const char* kRotatedSuffix = ".1";

// Dropping a single line from the front of a full buffer would move every other line, on every
// new line. Dropping a tenth at once makes that cost about ten moves per line.
constexpr std::size_t kDropChunk = Log::kBufferCap / 10;

std::string lastSystemError() {
  return std::error_code(errno, std::generic_category()).message();
}

}  // namespace

const char* Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 10);
  line.append(levelName(level)).append(": ").append(text);
  if (level >= keptLevel_) {
    if (console_) std::cerr << line << '\n';
    if (file_.is_open()) writeToFile(line);
  }
  append(std::move(line));
}

void Log::alert(std::string_view text) {
  if (!console_) std::cerr << "faremeter: " << text << '\n';
  error(text);
}

void Log::append(std::string line) {
  if (lines_.size() >= kBufferCap) {
    const std::size_t drop = std::min(kDropChunk, lines_.size());
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    // A mark among the dropped lines now stands before the oldest line kept.
    markIndex_ = markIndex_ > drop ? markIndex_ - drop : 0;
  }
  lines_.push_back(std::move(line));
}

void Log::fileProblem(const std::string& what) {
  // Straight to the buffer (and console): the file is the thing that failed.
  std::string line =
      std::string(levelName(LogLevel::Warning)) + ": LOG: " + what + "; the log goes on without a file";
  if (console_) std::cerr << line << '\n';
  append(std::move(line));
  if (file_.is_open()) file_.close();
  filePath_.clear();
  fileBytes_ = 0;
}

void Log::openFile(const std::filesystem::path& directory, std::size_t capBytes) {
  if (file_.is_open()) file_.close();
  filePath_.clear();
  fileBytes_ = 0;
  fileCap_ = capBytes;

  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    fileProblem("cannot create the directory " + directory.string() + " (" + ec.message() + ")");
    return;
  }
  const std::filesystem::path path = directory / kFileName;
  // Appending keeps the lines of earlier runs until the cap rotates them out.
  file_.open(path, std::ios::out | std::ios::app | std::ios::binary);
  if (!file_.is_open()) {
    fileProblem("cannot open " + path.string() + " (" + lastSystemError() + ")");
    return;
  }
  const std::uintmax_t existing = std::filesystem::file_size(path, ec);
  fileBytes_ = ec ? 0 : static_cast<std::size_t>(existing);
  filePath_ = path;
}

void Log::writeToFile(const std::string& line) {
  const std::size_t bytes = line.size() + 1;
  // A line longer than the cap still gets a file of its own rather than being lost.
  if (fileBytes_ > 0 && fileBytes_ + bytes > fileCap_) {
    rotate();
    if (!file_.is_open()) return;
  }
  file_ << line << '\n';
  file_.flush();  // the lines that matter most are the ones written just before a crash
  if (!file_) {
    fileProblem("cannot write " + filePath_.string() + " (" + lastSystemError() + ")");
    return;
  }
  fileBytes_ += bytes;
}

void Log::rotate() {
  file_.close();
  std::filesystem::path rotated = filePath_;
  rotated += kRotatedSuffix;
  std::error_code ec;
  std::filesystem::rename(filePath_, rotated, ec);
  // When the old file cannot be kept it is started again anyway: the cap on disk use wins, and
  // the buffer still holds the lines.
  file_.open(filePath_, std::ios::out | std::ios::trunc | std::ios::binary);
  fileBytes_ = 0;
  if (!file_.is_open()) {
    fileProblem("cannot start " + filePath_.string() + " again (" + lastSystemError() + ")");
    return;
  }
  if (ec) {
    std::string line = std::string(levelName(LogLevel::Warning)) + ": LOG: cannot keep " +
                       filePath_.string() + " as " + rotated.string() + " (" + ec.message() +
                       "); its lines were dropped from the file";
    if (console_) std::cerr << line << '\n';
    append(line);
    writeToFile(line);
  }
}

bool Log::parseLevel(std::string_view name, LogLevel& level) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (name == levelName(l)) {
      level = l;
      return true;
    }
  return false;
}

std::vector<std::string> Log::linesSinceMark() const {
  const std::size_t from = std::min(markIndex_, lines_.size());
  return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

bool Log::containsSinceMark(std::string_view text) const {
  const std::size_t from = std::min(markIndex_, lines_.size());
  return std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end(),
                     [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace fm
