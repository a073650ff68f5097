/*
 * Exercises a settings store, mainly against real files in a temporary directory made anew for
 * each fixture test. The usual path is to write through one store, let its destructor close the
 * file, then open a second store on the same directory to see what reached the disk. The log is
 * the second witness: tests count its error and warning lines and search their text. Damage comes
 * from raw bytes or a separate SQLite connection, while mounts, file size limits and SIGKILL are
 * confined to forked children, which report back through their exit status.
 */
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "platform/services/Log.h"

namespace fm {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty file, so callers that
// depend on the file being there check for existence or non-empty bytes separately.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a store opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t countLines(const Log& log, std::string_view prefix) {
  // Searching backwards from position 0 can only match at the start of the line, so this is a
  // prefix test. The prefix "error:" therefore also counts the lines that begin with "error:
  // SETTINGS:".
  return static_cast<std::size_t>(
      std::count_if(log.lines().begin(), log.lines().end(),
                    [prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

std::string allLines(const Log& log) {
  std::string text;
  for (const std::string& line : log.lines()) text += line + "\n";
  return text;
}

// Returns with the store destroyed and the database closed, so the caller may open the file with
// its own connection. A failed assertion here leaves only this helper, not the calling test.
void saveInt(const fs::path& dir, std::string_view key, int value) {
  Log log;
  SettingsStore store(log, dir);
  store.setInt(key, value);
  ASSERT_TRUE(store.commit()) << allLines(log);
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  // Appending with += adds no path separator: "x.db" and "-wal" give "x.db-wal", the sibling name
  // SQLite uses for its write-ahead log.
  result += suffix;
  return result;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six trailing X characters and overwrites them in place, so the string must
    // be mutable and dir_ is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "fm-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Entries cannot be deleted from a directory its owner may not write to, so the rights are
    // added first. The error code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path db() const { return dir_ / SettingsStore::kFileName; }

  fs::path dir_;
};

TEST_F(SettingsStoreTest, ValuesOfEveryTypeSurviveARelaunch) {
  // The awkward ends of each type: both int limits, 1e-38f, which is below the smallest normal
  // float, and text with quotes and SQL in both key and value, which would break a statement that
  // had it pasted in. The empty string is a valid key too.
  const std::pair<std::string, SettingsStore::Value> cases[] = {
      {"coins", 1250},
      {"lowest", INT_MIN},
      {"highest", INT_MAX},
      {"volume", 0.1f},
      {"tiny", 1e-38f},
      {"negative", -273.15f},
      {"name", std::string("Zoë the cabbie")},
      {"empty", std::string()},
      {"quote's \"key\"; DROP TABLE settings;--", std::string("it's; DELETE FROM settings;--")},
      {"", 7},
  };
  {
    Log log;
    SettingsStore store(log, dir_);
    ASSERT_TRUE(store.persistent()) << allLines(log);
    for (const auto& [key, value] : cases) {
      std::visit(
          [&store, &key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // One of the three branches is compiled for each alternative, so a value reaches the
            // setter of its own type and is never converted on the way.
            if constexpr (std::is_same_v<T, int>) store.setInt(key, v);
            if constexpr (std::is_same_v<T, float>) store.setFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store.setString(key, v);
          },
          value);
    }
    EXPECT_TRUE(store.commit());
    EXPECT_FALSE(store.hasPending());
  }
  Log log;
  SettingsStore store(log, dir_);
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    // Comparing variants compares the held type as well as the value, so an int 7 that came back
    // as 7.0f would fail here. Floats must return bit for bit equal in value, with no tolerance.
    EXPECT_EQ(store.find(key), std::optional<SettingsStore::Value>(value));
  }
  EXPECT_TRUE(log.lines().empty()) << allLines(log);
}

TEST_F(SettingsStoreTest, DestructorSavesWhatIsPendingAndUnchangedValuesArePendingNothing) {
  {
    Log log;
    SettingsStore store(log, dir_);
    // No commit is called in this block; the values reach the second store only through the
    // destructor.
    store.setInt("laps", 3);
    store.setString("car", "taxi");
    EXPECT_TRUE(store.hasPending());
  }
  Log log;
  SettingsStore store(log, dir_);
  EXPECT_EQ(store.getInt("laps"), 3);
  EXPECT_EQ(store.getString("car"), "taxi");
  store.setInt("laps", 3);
  store.setString("car", "taxi");
  EXPECT_FALSE(store.hasPending());
  store.setFloat("laps", 3.0f);  // same number, other type: a change
  EXPECT_TRUE(store.hasPending());
}

TEST_F(SettingsStoreTest, OtherTypesAndUnwrittenKeysReadZero) {
  enum class As { Int, Float, String };
  struct Case {
    const char* key;
    As as;
  };
  const Case cases[] = {
      {"i", As::Float}, {"i", As::String},  {"f", As::Int},       {"f", As::String},     {"s", As::Int},
      {"s", As::Float}, {"never", As::Int}, {"never", As::Float}, {"never", As::String}, {"was int", As::Int},
  };
  // Run twice, first on the store that still holds the values as pending, then on one that loaded
  // them from disk, so both must follow the same rules.
  const auto check = [&cases](const SettingsStore& store) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      switch (c.as) {
        case As::Int:
          EXPECT_EQ(store.getInt(c.key), 0);
          break;
        case As::Float:
          EXPECT_EQ(store.getFloat(c.key), 0.0f);
          break;
        case As::String:
          EXPECT_EQ(store.getString(c.key), "");
          break;
      }
    }
    // The getters cannot tell an unwritten key from a stored zero or empty string; find can,
    // because it returns no value.
    EXPECT_FALSE(store.find("never").has_value());
    EXPECT_EQ(store.getString("was int"), "now text");
  };
  {
    Log log;
    SettingsStore store(log, dir_);
    store.setInt("i", 42);
    store.setFloat("f", 2.5f);
    // Text made of digits shows that nothing is parsed: getInt("s") must give 0, not 12.
    store.setString("s", "12");
    store.setInt("was int", 9);
    // A second write under the same key replaces the type along with the value, so the earlier 9
    // is no longer readable as an int.
    store.setString("was int", "now text");
    check(store);
  }
  Log log;
  SettingsStore store(log, dir_);
  check(store);
  EXPECT_EQ(store.getInt("i"), 42);
  EXPECT_EQ(store.getFloat("f"), 2.5f);
  EXPECT_EQ(store.getString("s"), "12");
}

TEST_F(SettingsStoreTest, BadFileIsKeptAsideAndPlayStartsFromDefaults) {
  std::string foreign;
  {
    // A real SQLite file made by something else: right format, wrong contents.
    const fs::path path = dir_ / "foreign.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other,
                     "CREATE TABLE settings(name TEXT, score INTEGER); INSERT INTO settings VALUES('a', 1)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before reading, so that the bytes copied are those of a finished database.
    sqlite3_close(other);
    foreign = readBytes(path);
  }
  // The explicit length 16 keeps the NUL that ends SQLite's file signature; without it the string
  // would stop at 15 characters. With the filler the file is 4016 bytes long.
  std::string torn = std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a');
  struct Case {
    const char* name;
    std::string bytes;
  };
  // SQLite itself opens a zero-length file as a new, empty database, so that case passes only if
  // the store treats an empty file as damage.
  const Case cases[] = {
      {"garbage", "this is not a database at all\n\x01\x02\x03"},
      {"zero-length", ""},
      {"sqlite header, garbage pages", torn},
      {"foreign schema", foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = dir_ / c.name;
    fs::create_directories(dir);
    const fs::path path = dir / SettingsStore::kFileName;
    writeBytes(path, c.bytes);
    {
      Log log;
      SettingsStore store(log, dir);
      ASSERT_TRUE(store.movedAside().has_value()) << allLines(log);
      const fs::path aside = *store.movedAside();
      EXPECT_EQ(aside.parent_path(), dir);
      EXPECT_EQ(aside.filename().string().rfind("settings.db.bad-", 0), 0u) << aside;
      ASSERT_TRUE(fs::exists(aside));
      EXPECT_EQ(readBytes(aside), c.bytes);

      // One bad file gives exactly one error line, and that line must name both where the file
      // went and that play starts from defaults.
      ASSERT_EQ(countLines(log, "error:"), 1u) << allLines(log);
      const std::string line = log.lines().back();
      EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
      EXPECT_NE(line.find("defaults"), std::string::npos) << line;

      EXPECT_TRUE(store.persistent());
      EXPECT_FALSE(store.find("a").has_value());
      // Left for the destructor to save. The next store must then open the replacement file
      // without moving it aside or logging anything.
      store.setInt("progress", 5);
    }
    Log log;
    SettingsStore store(log, dir);
    EXPECT_FALSE(store.movedAside().has_value());
    EXPECT_EQ(store.getInt("progress"), 5);
    EXPECT_TRUE(log.lines().empty()) << allLines(log);
  }
}

TEST_F(SettingsStoreTest, ASecondBadFileDoesNotReplaceTheFirst) {
  std::vector<fs::path> moved;
  for (const char* bytes : {"first bad file", "second bad file"}) {
    // From the second round on, this overwrites the healthy database that the previous store left
    // behind, so there is again something to move aside.
    writeBytes(db(), bytes);
    Log log;
    SettingsStore store(log, dir_);
    ASSERT_TRUE(store.movedAside().has_value());
    moved.push_back(*store.movedAside());
  }
  // The two moves follow each other at once, so a name made only from a coarse clock would collide
  // and the first file would be lost. The assertions in the loop guarantee both entries exist.
  ASSERT_NE(moved[0], moved[1]);
  EXPECT_EQ(readBytes(moved[0]), "first bad file");
  EXPECT_EQ(readBytes(moved[1]), "second bad file");
}

TEST_F(SettingsStoreTest, WriteAheadLogLeftWithoutItsDatabaseIsKeptAsideNotReplayed) {
  std::string wal;
  {
    Log log;
    SettingsStore store(log, dir_);
    store.setInt("old", 3);
    ASSERT_TRUE(store.commit());
    wal = readBytes(withSuffix(db(), "-wal"));  // the store is open, so the log is there
  }
  ASSERT_FALSE(wal.empty());
  // Closing the last connection normally removes the log, so the copy taken while the store was
  // open is put back under its old name after the database is gone.
  fs::remove(db());
  writeBytes(withSuffix(db(), "-wal"), wal);

  Log log;
  SettingsStore store(log, dir_);
  ASSERT_TRUE(store.movedAside().has_value()) << allLines(log);
  // With no database present, the file moved aside is the log itself. Replaying it would bring
  // back "old" = 3 in a new database, which the check on find rules out.
  EXPECT_EQ(readBytes(*store.movedAside()), wal);
  EXPECT_NE(log.lines().back().find(store.movedAside()->string()), std::string::npos) << allLines(log);
  EXPECT_FALSE(store.find("old").has_value());
  EXPECT_TRUE(store.persistent());
}

TEST_F(SettingsStoreTest, UnreadableRowCostsOnlyItsOwnValue) {
  saveInt(dir_, "kept", 11);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
  // Writes past the store's own setters: one row has a kind the store does not accept, the other
  // has text that does not fit its kind. Each must cost one warning, hence the count of 2 below,
  // while "kept" still loads.
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO settings VALUES('odd kind', 7, 'x');"
                         "INSERT INTO settings VALUES('text as int', 0, 'twelve')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  Log log;
  SettingsStore store(log, dir_);
  EXPECT_FALSE(store.movedAside().has_value());
  EXPECT_EQ(store.getInt("kept"), 11);
  EXPECT_FALSE(store.find("odd kind").has_value());
  EXPECT_EQ(store.getInt("text as int"), 0);
  EXPECT_EQ(countLines(log, "warning: SETTINGS:"), 2u) << allLines(log);
  EXPECT_EQ(countLines(log, "error:"), 0u);
}

// Checks the in-memory fallback: reported once, values still readable and writable.
void expectInMemoryPlay(SettingsStore& store, Log& log) {
  EXPECT_FALSE(store.persistent());
  ASSERT_EQ(countLines(log, "error: SETTINGS:"), 1u) << allLines(log);
  EXPECT_NE(log.lines().back().find("progress will not be saved"), std::string::npos) << log.lines().back();
  // Each commit returns false because nothing reaches a file, yet five failures add no further
  // error line, so a game that commits every frame does not flood the log.
  for (int frame = 1; frame <= 5; ++frame) {
    store.setInt("frame", frame);
    EXPECT_FALSE(store.commit());
  }
  EXPECT_EQ(store.getInt("frame"), 5);
  EXPECT_EQ(countLines(log, "error:"), 1u) << allLines(log);
}

TEST_F(SettingsStoreTest, DirectoryThatCannotBeMadeMeansPlayInMemory) {
  // A regular file where the directory should be stops root as well.
  writeBytes(dir_ / "blocker", "x");
  Log log;
  // Creating "data" fails because its parent is a file.
  SettingsStore store(log, dir_ / "blocker" / "data");
  expectInMemoryPlay(store, log);
  EXPECT_EQ(readBytes(dir_ / "blocker"), "x");
}

// Runs `body` in a child process with a mount namespace of its own (a user namespace too when not
// root), so that it may mount file systems that nobody else sees. Returns the child's exit status:
// body's result, or kNoMounts when this machine allows no such namespace.
constexpr int kNoMounts = 77;
// Callers must treat -1 as failure: it stands for a failed fork or wait and for a child that died
// from a signal. An exit status carries only 8 bits, so the numbers body returns must stay below
// 256 and differ from kNoMounts.
int withPrivateMounts(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Read before unshare, because inside a new user namespace the ids show as unmapped until the
    // maps below are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(kNoMounts);
      // The kernel lets an unprivileged process write gid_map only after setgroups is denied, so
      // this must come first. The maps then make the caller root inside: uid 1000 writes "0 1000
      // 1", a range of one id.
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (unshare(CLONE_NEWNS) != 0) {
      _exit(kNoMounts);
    }
    // Mounts can be shared between namespaces by default; marking the whole tree private keeps the
    // child's mounts from spreading to the parent's.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kNoMounts);
    // _exit skips exit handlers and the flushing of buffers inherited from the parent, which would
    // otherwise print the test output twice.
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The stored values are read, play goes on in memory, the player is told once, and at exit what
// is lost; the file stays as it was. 0 when all holds, else the number of the first check that failed.
int storeIsReadButNotWritten(const fs::path& dir, int storedFrame, const std::string& bytes) {
  // Declared outside the store's block so that it outlives the store and holds what the destructor
  // reports.
  Log log;
  {
    SettingsStore store(log, dir);
    if (store.persistent()) return 20;
    if (store.getInt("frame") != storedFrame) return 21;
    // A storedFrame of 0 stands for a directory without a saved store, where the label must read
    // as empty.
    if (store.getString("label") != (storedFrame ? "stored" : "")) return 22;
    if (countLines(log, "error: SETTINGS:") != 1) return 23;
    if (log.lines().back().find("progress will not be saved") == std::string::npos) return 24;
    for (int frame = 1; frame <= 5; ++frame) {
      store.setInt("frame", storedFrame + frame);
      if (store.commit()) return 25;
    }
    if (store.getInt("frame") != storedFrame + 5) return 26;
    if (store.movedAside()) return 27;
  }
  if (countLines(log, "error:") != 2) return 28;
  // Changes are counted per key, not per write: with storedFrame 7 the loop writes 8 to 12, and
  // the message must say 1 change with frame = 12.
  if (log.lines().back().find("1 change since the last save is lost: frame = " +
                              std::to_string(storedFrame + 5)) == std::string::npos)
    return 30;
  if (!bytes.empty() && readBytes(dir / SettingsStore::kFileName) != bytes) return 29;
  return 0;
}

TEST_F(SettingsStoreTest, ReadOnlyDirectoryIsReadAndPlayGoesOnInMemory) {
  // A read-only bind mount stops root as well; where no mount namespace is allowed, the
  // directory's permissions do (for anyone but root).
  const fs::path empty = dir_ / "empty";
  const fs::path withStore = dir_ / "with store";
  // Only the empty directory is made here; "with store" is created by the store that opens it.
  fs::create_directories(empty);
  {
    Log log;
    SettingsStore store(log, withStore);
    store.setInt("frame", 7);
    store.setString("label", "stored");
    ASSERT_TRUE(store.commit());
  }
  const std::string bytes = readBytes(withStore / SettingsStore::kFileName);
  for (const auto& [dir, frame, file] :
       {std::tuple{empty, 0, std::string()}, std::tuple{withStore, 7, bytes}}) {
    SCOPED_TRACE(dir);
    int result = withPrivateMounts([&, dir = dir, frame = frame, file = file] {
      // Two calls are needed because a first bind mount ignores the read-only flag; it takes
      // effect only on the remount.
      if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return kNoMounts;
      return storeIsReadButNotWritten(dir, frame, file);
    });
    if (result == kNoMounts) {
      if (geteuid() == 0)
        GTEST_SKIP() << "no mount namespace here, and root writes into read-only directories";
      // Read and execute still allow the directory to be listed and its file opened, but nothing
      // can be created beside it. Full rights return right after the checks, so that TearDown can
      // delete the contents.
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
      result = storeIsReadButNotWritten(dir, frame, file);
      fs::permissions(dir, fs::perms::owner_all);
    }
    EXPECT_EQ(result, 0) << "check " << result << " in storeIsReadButNotWritten failed";
  }
  EXPECT_EQ(readBytes(withStore / SettingsStore::kFileName), bytes);
}

TEST_F(SettingsStoreTest, StoreOnAFullDiskIsReadAndPlayGoesOnInMemory) {
  // A tiny file system of its own: the store is saved there, then the rest is filled up.
  const fs::path disk = dir_ / "disk";
  fs::create_directories(disk);
  const int result = withPrivateMounts([&] {
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) return kNoMounts;
    {
      Log log;
      SettingsStore store(log, disk);
      store.setInt("frame", 3);
      store.setString("label", "stored");
      if (!store.commit()) return 30;
    }
    {
      std::ofstream filler(disk / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      // Flushing after each block hands it to the file system at once, so the loop ends on the
      // first block that no longer fits.
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
      }
    }
    return storeIsReadButNotWritten(disk, 3, readBytes(disk / SettingsStore::kFileName));
  });
  if (result == kNoMounts) GTEST_SKIP() << "no mount namespace here for a small file system";
  EXPECT_EQ(result, 0) << "check " << result << " failed";
}

TEST_F(SettingsStoreTest, DanglingLinkIsReportedAndKept) {
  const fs::path target = dir_ / "elsewhere" / "settings.db";
  fs::create_symlink(target, db());
  Log log;
  {
    SettingsStore store(log, dir_);
    expectInMemoryPlay(store, log);
  }
  EXPECT_TRUE(fs::is_symlink(db()));
  EXPECT_EQ(fs::read_symlink(db()), target);
  EXPECT_FALSE(fs::exists(target));
  // The whole log is searched, as the destructor may have added a line after this one.
  EXPECT_NE(allLines(log).find("is a link to"), std::string::npos) << allLines(log);
}

TEST_F(SettingsStoreTest, ACommitNeverWaitsForAnotherProgramsLockAndSavesOnceItIsGone) {
  saveInt(dir_, "frame", 1);
  Log log;
  SettingsStore store(log, dir_);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
  // Takes SQLite's write lock and keeps it until the COMMIT below, so the store can still read but
  // its commits find the database busy.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Each of these would wait the whole busy timeout if commits waited (bench/: store commits).
  for (int frame = 2; frame <= 20; ++frame) {
    store.setInt("frame", frame);
    EXPECT_FALSE(store.commit());
    EXPECT_TRUE(store.hasPending());
  }
  // The loop makes 19 failed commits, yet one warning is allowed. Unlike a failed disk, a lock
  // leaves the store persistent, and the pending value stays ready for the next commit.
  EXPECT_EQ(countLines(log, "warning: SETTINGS:"), 1u) << allLines(log);
  EXPECT_EQ(countLines(log, "error:"), 0u) << allLines(log);
  EXPECT_TRUE(store.persistent());
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store.commit());
  EXPECT_FALSE(store.hasPending());
  Log relaunch;
  EXPECT_EQ(SettingsStore(relaunch, dir_).getInt("frame"), 20);
}

// At exit the store waits a few seconds for another program's lock; when it is still held the
// player is told, on the console and in the log, what is lost; a lock let go in time loses nothing.
TEST_F(SettingsStoreTest, TheSaveAtExitWaitsForALockAndSaysWhatIsLostWhenItStaysHeld) {
  saveInt(dir_, "score", 1);
  // The order matters: the held round must leave score at 1 in the file, which could not be
  // checked once the other round had saved 1039.
  for (const bool letGo : {false, true}) {
    SCOPED_TRACE(letGo ? "let go during the wait" : "held past the wait");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    Log log;
    // Held in an optional so that reset() runs the destructor at a chosen moment, while the log is
    // still there to be read.
    std::optional<SettingsStore> store(std::in_place, log, dir_);
    store->setExitRetry(letGo ? 5000 : 300);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("score", 1039);
    store->setString("currentname", "Zoya");
    EXPECT_FALSE(store->commit());
    std::thread release;
    if (letGo)
      release = std::thread([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      });
    store.reset();  // the game exits
    // The thread uses the same connection, so it must finish before that connection is closed.
    if (release.joinable()) release.join();
    if (!letGo) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::string lines = allLines(log);
    if (letGo) {
      EXPECT_EQ(countLines(log, "error:"), 0u) << lines;
      Log relaunch;
      EXPECT_EQ(SettingsStore(relaunch, dir_).getInt("score"), 1039);
    } else {
      EXPECT_NE(lines.find("error: SETTINGS: could not save to " + db().string() + " before exit"),
                std::string::npos)
          << lines;
      // The lost values are listed in key order, not in the order of writing: currentname was set
      // after score. Strings appear in quotes.
      EXPECT_NE(lines.find("2 changes since the last save are lost: currentname = \"Zoya\", score = 1039"),
                std::string::npos)
          << lines;
      Log relaunch;
      EXPECT_EQ(SettingsStore(relaunch, dir_).getInt("score"), 1);
    }
  }
}

// Runs in a child: the file stops accepting writes (file size limit) after the store opened.
// Returns 0 when the store behaved, else the number of the first check that failed.
int saveFailsMidGame(const fs::path& dir) {
  Log log;
  {
    SettingsStore store(log, dir);
    if (!store.persistent()) return 10;
    // No SIGXFSZ handling here: the store itself must keep the limit from killing the game.
    const rlimit limit{256 << 10, 256 << 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    store.setString("big", std::string(1 << 20, 'x'));
    if (store.commit()) return 12;
    if (store.persistent()) return 13;
    store.setInt("after", 2);
    if (store.commit()) return 14;
    // After the failed save the store goes on in memory, and both the value that failed and one
    // set later must stay readable.
    if (store.getString("big").size() != 1 << 20 || store.getInt("after") != 2) return 15;
    if (!store.hasPending()) return 16;
    store.setExitRetry(0);
  }  // the destructor's last try fails as well, and says what is lost
  // One line for the failed save and one for the loss at exit; the second commit must add none.
  // The size check also guards the access to lines()[1] below.
  if (countLines(log, "error: SETTINGS:") != 2 || log.lines().size() != 2) return 17;
  if (log.lines()[1].find("2 changes since the last save are lost: after = 2, big = \"xxx") ==
      std::string::npos)
    return 18;
  return 0;
}

TEST_F(SettingsStoreTest, FailedSaveIsReportedOnceAndTheFileKeepsTheLastGoodFrame) {
  {
    Log log;
    SettingsStore store(log, dir_);
    store.setInt("before", 1);
    ASSERT_TRUE(store.commit());
  }
  // The first store is already destroyed, because an open SQLite connection must not be carried
  // across a fork.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(saveFailsMidGame(dir_));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " in saveFailsMidGame failed";

  Log log;
  SettingsStore store(log, dir_);
  EXPECT_FALSE(store.movedAside().has_value()) << allLines(log);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.getInt("before"), 1);
  EXPECT_FALSE(store.find("big").has_value());
  EXPECT_FALSE(store.find("after").has_value());
}

constexpr int kBurstKeys = 50;

std::string burstKey(int i) {
  std::string key = "k";
  key += std::to_string(i);
  return key;
}

// Runs in a child until killed: every frame writes a burst of keys and commits it.
[[noreturn]] void playFramesUntilKilled(const fs::path& dir) {
  Log log;
  SettingsStore store(log, dir);
  if (store.movedAside() || !store.persistent()) _exit(2);
  // Continues from the last saved frame, so frame numbers rise across kills and the parent can
  // notice a lost commit.
  for (int frame = store.getInt("frame") + 1;; ++frame) {
    // Every burst key gets the frame number itself, so a half-saved frame would show up as keys
    // that disagree with "frame".
    for (int i = 0; i < kBurstKeys; ++i) store.setInt(burstKey(i), frame);
    store.setString("label", "frame " + std::to_string(frame));
    store.setFloat("half", frame * 0.5f);
    store.setInt("frame", frame);
    if (!store.commit()) _exit(3);
  }
}

TEST_F(SettingsStoreTest, KillAtAnyMomentLeavesSomeCompletedFrame) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // At most 8 ms, so a kill can land while the store is opening, between frames or in the middle
  // of a commit.
  std::uniform_int_distribution<int> delayMicros(0, 8000);

  int lastFrame = 0;
  for (int kill = 0; kill < 40; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) playFramesUntilKilled(dir_);
    usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with exit status "
                                     << WEXITSTATUS(status);

    Log log;
    SettingsStore store(log, dir_);
    ASSERT_FALSE(store.movedAside().has_value()) << allLines(log);
    ASSERT_TRUE(store.persistent()) << allLines(log);
    EXPECT_TRUE(log.lines().empty()) << allLines(log);
    const int frame = store.getInt("frame");
    // Before the first commit all keys read 0 and still agree with frame 0; the label is checked
    // only above 0, since it would then be empty and not "frame 0".
    for (int i = 0; i < kBurstKeys; ++i) ASSERT_EQ(store.getInt(burstKey(i)), frame) << burstKey(i);
    if (frame > 0) {
      EXPECT_EQ(store.getString("label"), "frame " + std::to_string(frame));
      EXPECT_EQ(store.getFloat("half"), frame * 0.5f);
    }
    ASSERT_GE(frame, lastFrame);
    lastFrame = frame;
  }
  // Without this the test would also pass if each child died before saving anything.
  EXPECT_GT(lastFrame, 0) << "no frame was ever committed";
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos) << entry.path();
  }
}

TEST(SettingsStoreMemoryTest, InMemoryStoreCommitsToNothing) {
  Log log;
  SettingsStore store(log);
  store.setInt("a", 1);
  // With no directory given there is nothing to save to, so commit succeeds and clears what is
  // pending, unlike the fallback after an error, where it returns false.
  EXPECT_TRUE(store.commit());
  EXPECT_FALSE(store.hasPending());
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(store.getInt("a"), 1);
  EXPECT_TRUE(store.filePath().empty());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace fm
