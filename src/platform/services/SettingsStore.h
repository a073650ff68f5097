// The persistent settings store: integer, float and string values under text keys.
//
// Backed by one SQLite database ("settings.db") in the data directory. Reads come from memory.
// Writes made during a frame are kept pending and committed together in one transaction by
// commit(), which the engine calls at the end of every frame and at exit, with full synchronous
// mode: a crash or kill at any moment leaves the file as it was after some completed frame.
//
// A read of a key never written, or written with another type, returns that type's zero.
// A file that is not a valid store is moved aside (never deleted) under a new name and the game
// starts from the defaults; a store that cannot be written (a read-only directory, a full disk, a
// file-size limit) is still read when it can be, reported once to the player (console and log),
// and play goes on in memory. A commit never waits for another program holding the file: the
// changes stay pending and the next commit tries again. At exit it does wait, a few seconds, and
// what still cannot be saved then is told to the player, key by key.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace fm {

class Log;

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // An in-memory store (tests, or when no data directory can be used).
  explicit SettingsStore(Log& log);
  // Opens or creates "settings.db" in `directory` (created if needed).
  SettingsStore(Log& log, const std::filesystem::path& directory);
  ~SettingsStore();  // commits what is pending
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  // The stored value of any type, or nothing when never written (play-script paths use this).
  std::optional<Value> find(std::string_view key) const;

  // Writes pending changes in one transaction. Returns false when they could not be written (they
  // stay in memory and play goes on). A store busy in another program is retried at the next
  // commit; after any other write failure the file is left alone until exit, when the destructor
  // tries once more to save everything changed since.
  bool commit();
  bool hasPending() const { return !pending_.empty(); }
  // Called after every commit that reached the file. Where the file system is only a copy of the
  // real storage (the browser's), the hook copies it there.
  void setSavedHook(std::function<void()> hook) { savedHook_ = std::move(hook); }
  // How long the save at exit keeps trying (another program holding the file, a write the disk
  // refused) before it gives up and tells the player what is lost. Usually kExitRetryMs.
  void setExitRetry(int milliseconds) { exitRetryMs_ = milliseconds; }
  static constexpr int kExitRetryMs = 5000;
  // True while backed by a file that accepts writes.
  bool persistent() const { return db_ != nullptr && !writeFailed_; }
  std::filesystem::path filePath() const { return path_; }
  // Where a bad file was moved, when that happened on opening.
  std::optional<std::filesystem::path> movedAside() const { return movedAside_; }

  static constexpr const char* kFileName = "settings.db";

 private:
  enum class OpenResult { Ok, Bad, Unusable };

  void open();
  OpenResult tryOpen(std::string& reason);
  OpenResult load(std::string& reason);
  // The integrity check and the table's shape, on the open database.
  OpenResult checkStructure(std::string& reason);
  // Reads the values from a file that cannot be opened for writing; false when even that fails.
  bool loadReadOnly(std::string& reason);
  bool createFresh(std::string& reason);
  bool moveAside(const std::string& reason);
  bool writePending();
  // Reports, once, that nothing more will be saved, and closes the file when `close`.
  void reportUnwritable(const std::string& reason, bool close);
  void closeDb();
  void set(std::string_view key, Value value);
  // The destructor's last save: retried up to exitRetryMs_, then what could not be saved is told.
  void saveAtExit();

  Log& log_;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> pending_;
  std::optional<std::filesystem::path> movedAside_;
  std::function<void()> savedHook_;
  bool writeFailed_ = false;
  bool busyReported_ = false;
  int exitRetryMs_ = kExitRetryMs;
};

}  // namespace fm
