// fmfault: an LD_PRELOAD shim for the crash and fault tests. It watches what the game does to its
// settings store ("settings.db" and the files SQLite keeps beside it) and, as the environment asks:
//
//   FM_TRACE=FILE            after every COMMIT that succeeds, appends the state the crash test
//                            checks (score, reward, unlocklevels, owned vehicles) as one line
//   FM_KILL_COMMIT=K         SIGKILL at the K-th COMMIT (1-based) of the store ...
//   FM_KILL_POINT=before|after  ... just before it runs, or just after it returned
//   FM_FAULT_COUNT=FILE      at exit, writes how many file operations on the store it saw
//   FM_FAULT_OP=N            the N-th such operation (1-based) ...
//   FM_FAULT_MODE=fail|kill  ... fails with EIO (ENOSPC for writes), or the process dies of
//                            SIGKILL just before it, so that the operations before it happened and
//                            it and those after did not
//
// Operations counted: write, pwrite, pwrite64, fsync, fdatasync, ftruncate on a store file, and
// rename or unlink of one. SQLite reaches them through the C library's symbols, which a preloaded
// library takes over.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kMaxFd = 4096;
std::array<std::atomic<bool>, kMaxFd> storeFd{};
std::atomic<long> operations{0};

bool isStorePath(const char* path) {
  return path && std::strstr(path, "settings.db") != nullptr;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long faultAt() {
  static const long at = [] {
    const char* text = std::getenv("FM_FAULT_OP");
    return text ? std::atol(text) : 0L;
  }();
  return at;
}

bool killMode() {
  static const bool kill = [] {
    const char* text = std::getenv("FM_FAULT_MODE");
    return text && std::strcmp(text, "kill") == 0;
  }();
  return kill;
}

// Counts one operation on the store; true when this one is to fail (errno set). In kill mode the
// process never comes back from here.
bool faulted(int error) {
  const long n = ++operations;
  if (faultAt() == 0 || n != faultAt()) return false;
  if (killMode()) ::kill(::getpid(), SIGKILL);
  errno = error;
  return true;
}

bool watched(int fd) {
  return fd >= 0 && fd < kMaxFd && storeFd[static_cast<std::size_t>(fd)].load();
}

void remember(int fd, const char* path) {
  if (fd >= 0 && fd < kMaxFd) storeFd[static_cast<std::size_t>(fd)] = isStorePath(path);
}

struct CountAtExit {
  ~CountAtExit() {
    if (const char* file = std::getenv("FM_FAULT_COUNT")) {
      if (FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%ld\n", operations.load());
        std::fclose(out);
      }
    }
  }
} countAtExit;

std::mutex traceMutex;

void trace(sqlite3* db) {
  const char* file = std::getenv("FM_TRACE");
  if (!file) return;
  std::string line;
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "SELECT key, value FROM settings WHERE key IN ('score', 'reward', 'unlocklevels') "
      "OR key GLOB 'unlockplayer*' ORDER BY key";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    line += std::string(key ? key : "") + "=" + (value ? value : "") + " ";
  }
  sqlite3_finalize(stmt);
  std::lock_guard<std::mutex> lock(traceMutex);
  if (FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
  }
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  static auto next = real<int (*)(const char*, int, ...)>("open");
  const int fd = next(path, flags, mode);
  remember(fd, path);
  return fd;
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  static auto next = real<int (*)(const char*, int, ...)>("open64");
  const int fd = next(path, flags, mode);
  remember(fd, path);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  static auto next = real<int (*)(int, const char*, int, ...)>("openat");
  const int fd = next(dir, path, flags, mode);
  remember(fd, path);
  return fd;
}

int close(int fd) {
  static auto next = real<int (*)(int)>("close");
  if (fd >= 0 && fd < kMaxFd) storeFd[static_cast<std::size_t>(fd)] = false;
  return next(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  if (watched(fd) && faulted(ENOSPC)) return -1;
  return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (watched(fd) && faulted(ENOSPC)) return -1;
  return next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (watched(fd) && faulted(ENOSPC)) return -1;
  return next(fd, data, size, offset);
}

int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  if (watched(fd) && faulted(EIO)) return -1;
  return next(fd);
}

int fdatasync(int fd) {
  static auto next = real<int (*)(int)>("fdatasync");
  if (watched(fd) && faulted(EIO)) return -1;
  return next(fd);
}

int ftruncate(int fd, off_t length) {
  static auto next = real<int (*)(int, off_t)>("ftruncate");
  if (watched(fd) && faulted(EIO)) return -1;
  return next(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  static auto next = real<int (*)(int, off64_t)>("ftruncate64");
  if (watched(fd) && faulted(EIO)) return -1;
  return next(fd, length);
}

int rename(const char* from, const char* to) {
  static auto next = real<int (*)(const char*, const char*)>("rename");
  if ((isStorePath(from) || isStorePath(to)) && faulted(EIO)) return -1;
  return next(from, to);
}

int unlink(const char* path) {
  static auto next = real<int (*)(const char*)>("unlink");
  if (isStorePath(path) && faulted(EIO)) return -1;
  return next(path);
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** error) {
  static auto next = real<int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**)>(
      "sqlite3_exec");
  const bool commit = sql && std::strcmp(sql, "COMMIT") == 0;
  static std::atomic<long> commits{0};
  static const long killAt = [] {
    const char* text = std::getenv("FM_KILL_COMMIT");
    return text ? std::atol(text) : 0L;
  }();
  static const bool killBefore = [] {
    const char* text = std::getenv("FM_KILL_POINT");
    return !text || std::strcmp(text, "after") != 0;
  }();
  const bool aimed = commit && ++commits == killAt;
  if (aimed && killBefore) ::kill(::getpid(), SIGKILL);
  const int rc = next(db, sql, callback, argument, error);
  if (aimed) ::kill(::getpid(), SIGKILL);
  if (rc == SQLITE_OK && commit) trace(db);
  return rc;
}

}  // extern "C"
