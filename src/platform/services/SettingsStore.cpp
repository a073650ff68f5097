#include "platform/services/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/Platform.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

namespace fs = std::filesystem;

// Numbers stored in the "kind" column; they are part of the file format.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// How long opening the store waits for another program (a second copy of the game, a database
// browser) holding the file; the save at exit waits longer (kExitRetryMs). A commit during play
// never waits: a frame must not stall on the disk; the changes stay pending and the next commit
// tries again.
constexpr int kBusyTimeoutMs = 1000;

// SQLite keeps these next to the database. They belong to it: a hot journal or write-ahead log
// holds committed data, so they are moved together with it and never left behind for a new file.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)";

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// SQLite's "file:" form of a path: '?', '#' and '%' would end or change the path, so they go
// percent-escaped.
std::string fileUri(const fs::path& path) {
  std::string uri = "file:";
  for (const char c : path.string()) {
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri;
}

int primaryCode(int rc) {
  return rc & 0xff;
}

// Codes that say the bytes on disk are not a usable store, as opposed to the disk or the system
// refusing to let us at them (permissions, full disk, I/O errors, locks).
bool isBadFile(int rc) {
  const int primary = primaryCode(rc);
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         primary == SQLITE_SCHEMA;
}

bool isBusy(int rc) {
  const int primary = primaryCode(rc);
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Makes a rename in `directory` survive a power cut.
void syncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    prepared_ = rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return prepared_ == SQLITE_OK; }
  // The result of the last step, or of preparing when not stepped yet.
  int rc() const { return rc_; }
  int step() { return rc_ = sqlite3_step(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepared_ = SQLITE_OK;
  int rc_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

bool bindValue(sqlite3_stmt* stmt, const std::string& key, const SettingsStore::Value& value) {
  int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&value)) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kKindInt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kKindFloat);
    // SQLite stores NaN as NULL; load() reads a NULL float back as NaN.
    if (rc == SQLITE_OK) rc = sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kKindString);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  return rc == SQLITE_OK;
}

}  // namespace

SettingsStore::SettingsStore(Log& log) : log_(log) {}

SettingsStore::SettingsStore(Log& log, const std::filesystem::path& directory)
    : log_(log), path_(directory / kFileName) {
  // A file-size limit (ulimit -f) would kill the game with SIGXFSZ on the first write past it;
  // ignored, the write fails with EFBIG and is handled as any failed save.
  struct sigaction current {};
  if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
    std::signal(SIGXFSZ, SIG_IGN);
  open();
}

SettingsStore::~SettingsStore() {
  if (!path_.empty() && !pending_.empty()) saveAtExit();
  closeDb();
}

void SettingsStore::saveAtExit() {
  const bool troubleBefore = writeFailed_ || busyReported_;
  std::string why = writeFailed_ ? "it could not be written earlier" : "";
  if (db_) {
    // Another program's lock is waited for inside SQLite; a refused write is tried again a little
    // later (a full disk that something is freeing).
    int left = exitRetryMs_;
    while (true) {
      sqlite3_busy_timeout(db_, std::max(left, 0));
      if (writePending()) {
        if (troubleBefore) log_.info("SETTINGS: saved to " + path_.string() + " on exit");
        return;
      }
      why = sqlite3_errmsg(db_);
      if (left <= 0) break;
      constexpr int kPauseMs = 100;
      sqlite3_sleep(kPauseMs);
      left -= kPauseMs;
    }
  }
  // Said even after "progress will not be saved": this is what the player loses by quitting now.
  constexpr std::size_t kListed = 6;
  std::string lost;
  std::size_t listed = 0;
  for (const auto& [key, value] : pending_) {
    if (listed++ == kListed) break;
    lost += (lost.empty() ? "" : ", ") + key + " = ";
    if (const int* i = std::get_if<int>(&value)) {
      lost += std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(*f));
      lost += text;
    } else {
      constexpr std::size_t kLongestShown = 40;
      const std::string& text = std::get<std::string>(value);
      lost += "\"" + (text.size() > kLongestShown ? text.substr(0, kLongestShown) + "..." : text) + "\"";
    }
  }
  if (pending_.size() > kListed) lost += " and " + std::to_string(pending_.size() - kListed) + " more";
  log_.alert("SETTINGS: could not save to " + path_.string() + " before exit (" + why + "); " +
             std::to_string(pending_.size()) +
             (pending_.size() == 1 ? " change since the last save is lost: "
                                   : " changes since the last save are lost: ") +
             lost);
}

int SettingsStore::getInt(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : 0.0f;
}

std::string SettingsStore::getString(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string();
}

std::optional<SettingsStore::Value> SettingsStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SettingsStore::setInt(std::string_view key, int value) {
  set(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
  set(key, value);
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void SettingsStore::set(std::string_view key, Value value) {
  const auto it = values_.find(key);
  // Writing what is already there is no change: it must not cost a commit every frame.
  if (it != values_.end() && it->second == value) return;
  values_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}

bool SettingsStore::commit() {
  if (path_.empty()) {  // in memory by choice: there is nowhere to save to
    pending_.clear();
    return true;
  }
  if (!db_ || writeFailed_) return pending_.empty();
  if (pending_.empty()) return true;
  return writePending();
}

bool SettingsStore::writePending() {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    if (!bindValue(upsert_, it->first, it->second)) {
      rc = SQLITE_ERROR;
    } else {
      rc = sqlite3_step(upsert_);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    pending_.clear();
    busyReported_ = false;
    if (savedHook_) savedHook_();
    return true;
  }

  const std::string why = sqlite3_errmsg(db_);
  // A failed statement or COMMIT can leave the transaction open; a full disk may already have
  // rolled it back.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (isBusy(rc)) {
    if (!busyReported_ && !writeFailed_) {
      log_.warning("SETTINGS: " + path_.string() + " is held by another program (" + why +
                   "); changes are kept and saved later");
    }
    busyReported_ = true;
    return false;
  }
  reportUnwritable("cannot save to " + path_.string() + " (" + why + ")", false);
  return false;
}

void SettingsStore::reportUnwritable(const std::string& reason, bool close) {
  if (!writeFailed_) {
    log_.alert("SETTINGS: " + reason + "; play continues, but progress will not be saved");
  }
  writeFailed_ = true;
  if (close) closeDb();
}

void SettingsStore::closeDb() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SettingsStore::open() {
  const fs::path directory = path_.parent_path();
  std::error_code ec;
  if (!directory.empty()) fs::create_directories(directory, ec);
  if (ec) {
    reportUnwritable("cannot create the data directory " + directory.string() + " (" + ec.message() + ")",
                     true);
    return;
  }

  std::string reason;
  const fs::file_status status = fs::status(path_, ec);
  if (fs::is_symlink(fs::symlink_status(path_, ec)) && !fs::exists(status)) {
    // Someone keeps the store elsewhere on purpose: a new file in place of the link would cut it.
    reportUnwritable(path_.string() + " is a link to " + fs::read_symlink(path_, ec).string() +
                         ", which does not exist; the link is left as it is",
                     true);
    return;
  }
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) {
      reason = "it is not a regular file";
    } else if (fs::file_size(path_, ec) == 0 && !ec) {
      // SQLite would take an empty file as an empty store; nothing this game writes is ever
      // empty (see createFresh), so something else truncated it.
      reason = "the file is empty";
    } else {
      switch (tryOpen(reason)) {
        case OpenResult::Ok:
          return;
        case OpenResult::Unusable: {
          // Not writable (a read-only directory, a full disk): what it holds is still the
          // player's progress, read for this session.
          std::string readReason;
          const bool read = loadReadOnly(readReason);
          reportUnwritable((read ? "cannot save to " : "cannot use ") + path_.string() + " (" + reason + ")" +
                               (read ? "; the stored progress was read" : ""),
                           true);
          return;
        }
        case OpenResult::Bad:
          break;
      }
    }
  } else {
    for (const char* companion : kCompanions) {
      if (fs::exists(withSuffix(path_, companion), ec)) {
        reason = std::string("its ") + companion + " file was left without the database";
        break;
      }
    }
  }
  if (!reason.empty() && !moveAside(reason)) return;

  if (!createFresh(reason)) {
    reportUnwritable("cannot create " + path_.string() + " (" + reason + ")", true);
    return;
  }
  if (tryOpen(reason) != OpenResult::Ok) {
    reportUnwritable("cannot use the new " + path_.string() + " (" + reason + ")", true);
  }
}

SettingsStore::OpenResult SettingsStore::tryOpen(std::string& reason) {
  closeDb();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    closeDb();
    return OpenResult::Unusable;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  {
    const OpenResult checked = checkStructure(reason);
    if (checked != OpenResult::Ok) {
      closeDb();
      return checked;
    }
  }

  const OpenResult loaded = load(reason);
  if (loaded != OpenResult::Ok) {
    closeDb();
    return loaded;
  }

  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    closeDb();
    return OpenResult::Unusable;  // the values read stay for this session
  }

  // Write-ahead log with full sync: every commit is one append to the log and one fsync, and a
  // kill or power cut at any point leaves the last fully committed frame (the log is replayed or
  // its torn tail ignored on the next open). The default rollback journal would be just as safe
  // but costs two or three fsyncs per commit, and the engine commits at the end of every frame
  // that changed something. Where WAL is not available (no shared memory, e.g. some network file
  // systems) SQLite keeps the rollback journal, which with full sync is still crash safe.
  // In the browser the files live in memory and are copied to the browser's storage after each
  // commit: there the rollback journal, deleted as the commit ends, leaves the database as the
  // one file to copy, always whole between commits.
  sqlite3_exec(db_, kBrowserBuild ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL", nullptr, nullptr,
               nullptr);
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    closeDb();
    return OpenResult::Unusable;
  }
  sqlite3_busy_timeout(db_, 0);  // commits during play never wait (see kBusyTimeoutMs)
  return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::checkStructure(std::string& reason) {
  {
    Statement check(db_, "PRAGMA integrity_check");
    if (check.ok()) check.step();
    if (check.rc() == SQLITE_ROW) {
      const std::string verdict = columnText(check.get(), 0);
      if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        return OpenResult::Bad;
      }
    } else {
      reason = sqlite3_errmsg(db_);
      return isBadFile(check.rc()) ? OpenResult::Bad : OpenResult::Unusable;
    }
  }

  {
    Statement columns(db_, "PRAGMA table_info(settings)");
    std::vector<std::string> names;
    bool keyIsPrimary = false;
    while (columns.ok() && columns.step() == SQLITE_ROW) {
      names.push_back(columnText(columns.get(), 1));
      if (names.back() == "key") keyIsPrimary = sqlite3_column_int(columns.get(), 5) == 1;
    }
    if (columns.rc() != SQLITE_DONE) {
      reason = sqlite3_errmsg(db_);
      return isBadFile(columns.rc()) ? OpenResult::Bad : OpenResult::Unusable;
    }
    if (names != std::vector<std::string>{"key", "kind", "value"} || !keyIsPrimary) {
      reason = names.empty() ? "it has no settings table" : "its settings table has other columns";
      return OpenResult::Bad;
    }
  }

  return OpenResult::Ok;
}

bool SettingsStore::loadReadOnly(std::string& reason) {
  // Read-only first (it sees the write-ahead log when its index can be used), then as an immutable
  // file: that needs no index, lock or journal at all, which a read-only directory or a full disk
  // cannot provide, but it does not see a write-ahead log left by a killed game.
  for (const bool immutable : {false, true}) {
    closeDb();
    const std::string uri = fileUri(path_) + (immutable ? "?immutable=1" : "");
    int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK && checkStructure(reason) == OpenResult::Ok && load(reason) == OpenResult::Ok) {
      std::error_code ec;
      const fs::path wal = withSuffix(path_, "-wal");
      if (immutable && fs::exists(wal, ec) && fs::file_size(wal, ec) > 0)
        log_.warning("SETTINGS: " + wal.string() + " could not be read with " + path_.string() +
                     "; the last changes before the game was stopped may be missing this session");
      closeDb();
      return true;
    }
    if (rc != SQLITE_OK) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  closeDb();
  return false;
}

SettingsStore::OpenResult SettingsStore::load(std::string& reason) {
  std::map<std::string, Value, std::less<>> loaded;
  Statement rows(db_, "SELECT key, kind, value FROM settings");
  while (rows.ok() && rows.step() == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    std::string key = columnText(row, 0);
    const int kind = sqlite3_column_int(row, 1);
    const int type = sqlite3_column_type(row, 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        loaded.insert_or_assign(std::move(key), static_cast<int>(value));
        continue;
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      loaded.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
      continue;
    } else if (kind == kKindFloat && type == SQLITE_NULL) {
      loaded.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
      continue;
    } else if (kind == kKindString && type == SQLITE_TEXT) {
      loaded.insert_or_assign(std::move(key), columnText(row, 2));
      continue;
    }
    // One odd row costs only its own value; the rest of the store is fine.
    log_.warning("SETTINGS: " + path_.string() + " has an unreadable value for '" + key + "' (kind " +
                 std::to_string(kind) + "); it reads as unset");
  }
  if (rows.rc() != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return isBadFile(rows.rc()) ? OpenResult::Bad : OpenResult::Unusable;
  }
  values_ = std::move(loaded);
  return OpenResult::Ok;
}

bool SettingsStore::createFresh(std::string& reason) {
  // Built under another name and renamed into place, so "settings.db" is never seen half made
  // (an empty or tableless file) even when the game is killed while creating it.
  const fs::path fresh = withSuffix(path_, ".new");
  std::error_code ec;
  // Only this function writes these names, and they never hold a finished store.
  fs::remove(fresh, ec);
  for (const char* companion : kCompanions) fs::remove(withSuffix(fresh, companion), ec);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    reason = "it could not be closed";
  }
  if (rc == SQLITE_OK) {
    fs::rename(fresh, path_, ec);
    if (!ec) {
      syncDirectory(path_.parent_path());
      return true;
    }
    reason = ec.message();
  }
  fs::remove(fresh, ec);
  for (const char* companion : kCompanions) fs::remove(withSuffix(fresh, companion), ec);
  return false;
}

bool SettingsStore::moveAside(const std::string& reason) {
  closeDb();
  const std::string base = ".bad-" + timestamp();
  const auto taken = [this](const std::string& suffix) {
    std::error_code ec;
    if (fs::exists(withSuffix(path_, suffix), ec)) return true;
    for (const char* companion : kCompanions) {
      if (fs::exists(withSuffix(path_, suffix + companion), ec)) return true;
    }
    return false;
  };
  std::string suffix = base;
  for (int n = 2; taken(suffix); ++n) suffix = base + "-" + std::to_string(n);
  const fs::path target = withSuffix(path_, suffix);

  std::string moved;
  for (const std::string& part : {std::string(), std::string(kCompanions[0]), std::string(kCompanions[1]),
                                  std::string(kCompanions[2])}) {
    const fs::path from = withSuffix(path_, part);
    const fs::path to = withSuffix(target, part);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, to, ec);
    if (ec) {
      // Without the bad file out of the way a new store cannot take its place.
      reportUnwritable(path_.string() + " is not a valid settings store (" + reason +
                           ") and cannot be moved to " + to.string() + " (" + ec.message() + ")",
                       true);
      return false;
    }
    if (!movedAside_ || part.empty()) movedAside_ = to;
    moved += (moved.empty() ? "" : " and ") + to.string();
  }
  syncDirectory(path_.parent_path());
  log_.error("SETTINGS: " + path_.string() + " is not a valid settings store (" + reason + "); kept it as " +
             moved + ", play continues from defaults");
  return true;
}

}  // namespace fm
