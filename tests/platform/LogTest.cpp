/*
 * These tests drive Log through its public calls and compare exact text, since each stored line is
 * its level, a colon, a space and the message. Plain tests use only the in-memory buffer and its
 * mark, which limits what the "since mark" queries see; one also captures stderr to check the
 * console switch. The fixture tests open a log file in a fresh temporary directory and read it
 * back from disk. Buffer and file have separate limits: the buffer drops its oldest lines, while
 * the file rotates by size and filters by level.
 */
#include "platform/services/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fm {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six trailing X characters in place, so the pattern must end with them
    // and live in a writable string. That same string then holds the real directory name.
    std::string pattern = (fs::temp_directory_path() / "fm-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, so cleanup
    // can't fail a test that passed.
    fs::remove_all(dir_, ec);
  }

  // Opens the file anew on every call, often while a Log still has it open. A line is found only
  // if the log has already handed it to the system, so these tests also check that nothing waits
  // in a buffer until close.
  static std::vector<std::string> fileLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
};

TEST(LogTest, LinesCarryTheirLevel) {
  struct Case {
    LogLevel level;
    const char* expected;
  };
  const Case cases[] = {{LogLevel::Debug, "debug: fare 12"},
                        {LogLevel::Info, "info: fare 12"},
                        {LogLevel::Warning, "warning: fare 12"},
                        {LogLevel::Error, "error: fare 12"}};
  Log log;
  for (const Case& c : cases) log.write(c.level, "fare 12");
  // An empty message still makes a line: just the prefix with its trailing space, which is the
  // fifth entry checked below.
  log.info("");
  ASSERT_EQ(log.lines().size(), 5u);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(log.lines()[i], cases[i].expected);
  EXPECT_EQ(log.lines()[4], "info: ");
}

TEST(LogTest, MarkForgetsEarlierLines) {
  Log log;
  EXPECT_TRUE(log.linesSinceMark().empty());
  log.info("before");
  log.mark();
  EXPECT_TRUE(log.linesSinceMark().empty());
  EXPECT_FALSE(log.containsSinceMark("before"));

  log.error("after one");
  log.warning("after two");
  EXPECT_EQ(log.linesSinceMark(), (std::vector<std::string>{"error: after one", "warning: after two"}));
  EXPECT_TRUE(log.containsSinceMark("after two"));
  EXPECT_TRUE(log.containsSinceMark("error: after"));  // the level is part of the line
  EXPECT_FALSE(log.containsSinceMark("info:"));
  EXPECT_EQ(log.lines().size(), 3u);  // the buffer itself keeps everything

  // A second mark replaces the first, so the two lines written after the earlier one are out of
  // reach as well.
  log.mark();
  EXPECT_FALSE(log.containsSinceMark("after"));
}

TEST(LogTest, FullBufferDropsOldestAndKeepsTheMarkOnTheSameLines) {
  Log log;
  const std::size_t cap = Log::kBufferCap;
  // Leaves five free places, so the 20 lines that follow push out at least 15 old ones. The mark
  // has to move down with the lines that remain, or it would skip some of the new ones. The size
  // is checked with "at most" because the log may drop more than one line at a time.
  for (std::size_t i = 0; i < cap - 5; ++i) log.info("old " + std::to_string(i));
  log.mark();
  for (int i = 0; i < 20; ++i) log.info("new " + std::to_string(i));

  ASSERT_LE(log.lines().size(), cap);
  EXPECT_EQ(log.lines().back(), "info: new 19");
  EXPECT_NE(log.lines().front(), "info: old 0");
  // The lines kept are still in order and end with everything written last.
  const std::vector<std::string> since = log.linesSinceMark();
  ASSERT_EQ(since.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(since[i], "info: new " + std::to_string(i));
  EXPECT_FALSE(log.containsSinceMark("old"));

  // A mark among the dropped lines now covers every line kept.
  Log early;
  early.info("first");
  early.mark();
  // With "first" this makes cap + 2 lines, so at least one line written after the mark is dropped
  // too. The marked place no longer exists and must fall back to the front of the buffer.
  for (std::size_t i = 0; i < cap + 1; ++i) early.info("line " + std::to_string(i));
  ASSERT_LE(early.lines().size(), cap);
  EXPECT_EQ(early.linesSinceMark().size(), early.lines().size());
  EXPECT_EQ(early.lines().back(), "info: line " + std::to_string(cap));
  EXPECT_FALSE(early.containsSinceMark("first"));
}

TEST_F(LogFileTest, WritesTheFileAndAppendsAcrossRuns) {
  {
    // The inner scope destroys this Log and so ends the first run before the second one opens the
    // same file.
    Log log;
    log.openFile(dir_ / "nested");
    EXPECT_EQ(log.filePath(), dir_ / "nested" / "faremeter.log");
    log.info("run one");
  }
  Log log;
  log.openFile(dir_ / "nested");
  log.error("run two");
  EXPECT_EQ(fileLines(dir_ / "nested" / "faremeter.log"),
            (std::vector<std::string>{"info: run one", "error: run two"}));
  // The buffer starts empty with each Log: the earlier run's line is in the file but isn't read
  // back into memory.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"error: run two"}));
}

TEST_F(LogFileTest, RotatesAtTheCapWithoutLosingRecentLines) {
  // A line takes 20 or 21 bytes with its newline, so the 40 lines come to 830 bytes. At most 400
  // can remain in the two files, which is why only the tail of what was written is compared.
  constexpr std::size_t kCap = 200;
  Log log;
  log.openFile(dir_, kCap);
  std::vector<std::string> written;
  for (int i = 0; i < 40; ++i) {
    written.push_back("info: line number " + std::to_string(i));
    log.info("line number " + std::to_string(i));
  }
  const fs::path current = dir_ / "faremeter.log";
  const fs::path rotated = dir_ / "faremeter.log.1";
  ASSERT_TRUE(fs::exists(rotated));
  EXPECT_LE(fs::file_size(current), kCap);
  EXPECT_LE(fs::file_size(rotated), kCap);

  // The previous file followed by the current one is exactly the tail of what was written.
  std::vector<std::string> onDisk = fileLines(rotated);
  const std::vector<std::string> tail = fileLines(current);
  onDisk.insert(onDisk.end(), tail.begin(), tail.end());
  ASSERT_FALSE(tail.empty());
  // Must hold before the comparison below, which steps back onDisk.size() entries from the end of
  // written and would otherwise start before its first element.
  ASSERT_LE(onDisk.size(), written.size());
  EXPECT_TRUE(
      std::equal(onDisk.begin(), onDisk.end(), written.end() - static_cast<std::ptrdiff_t>(onDisk.size())));
  EXPECT_GT(onDisk.size(), tail.size());  // the rotated file holds the lines before them

  // A relaunch counts what is already in the file against the cap.
  const std::uintmax_t before = fs::file_size(current);
  Log again;
  // Only five bytes are left under this cap and the next line needs 29, so the log has to rotate
  // before writing. The current file then holds that line alone.
  again.openFile(dir_, before + 5);
  again.info("this line does not fit");
  EXPECT_EQ(fileLines(current), (std::vector<std::string>{"info: this line does not fit"}));
}

TEST_F(LogFileTest, PerFrameDebugLinesStayOutOfTheFileUnlessAskedForAndNeverRotateAOneOffOut) {
  Log log;
  log.openFile(dir_, 4096);
  log.error("settings.db was damaged, kept as settings.db.bad-DATE");
  // An hour of frames at 60 a second, two debug lines each.
  for (int frame = 0; frame < 60 * 60 * 60; ++frame) {
    log.debug("pickupTrue");
    log.debug("droppointFalse");
  }
  EXPECT_EQ(fileLines(dir_ / "faremeter.log"),
            std::vector<std::string>{"error: settings.db was damaged, kept as settings.db.bad-DATE"});
  // The buffer still has them, for the play scripts.
  EXPECT_TRUE(log.containsSinceMark("debug: droppointFalse"));
  // Asked for (--log debug), the file keeps them too.
  log.setKeptLevel(LogLevel::Debug);
  log.debug("pickupFalse");
  EXPECT_EQ(fileLines(dir_ / "faremeter.log").back(), "debug: pickupFalse");
}

TEST_F(LogFileTest, UnusableDirectoryIsAWarningAndTheBufferGoesOn) {
  // A regular file where the directory should be: fails for root too.
  const fs::path blocker = dir_ / "blocker";
  // The temporary stream closes at the end of this statement, so the blocking file exists before
  // openFile runs.
  std::ofstream(blocker) << "x";
  Log log;
  log.openFile(blocker / "logs");
  EXPECT_TRUE(log.filePath().empty());
  ASSERT_EQ(log.lines().size(), 1u);
  // rfind with position 0 can match only at the very start, which makes this a prefix test. The
  // line itself is printed on failure.
  EXPECT_EQ(log.lines()[0].rfind("warning: LOG:", 0), 0u) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find((blocker / "logs").string()), std::string::npos);
  log.info("still here");
  EXPECT_EQ(log.lines().back(), "info: still here");
}

TEST(LogTest, ConsoleOnlyWhenAsked) {
  Log log;
  ::testing::internal::CaptureStderr();
  log.info("quiet");
  log.setConsole(true);
  log.error("loud");
  log.setConsole(false);
  log.info("quiet again");
  // The exact match shows that the line written while the console was on arrived with its newline,
  // and that neither quiet line leaked out.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: loud\n");
  EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace fm
