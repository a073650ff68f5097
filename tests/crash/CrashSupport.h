// What the crash and fault tests share: running the game with a kill or a shim, and reading the
// state a store holds.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fmcrash {

namespace fs = std::filesystem;

struct Run {
  int status = 0;
  std::string out;
};

// Runs the game with `env` added, its output (both streams) kept; when `killAfter` is positive the
// run is killed that many seconds after it started.
inline Run runGame(const std::string& game, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& env, double killAfter,
                   const fs::path& outFile) {
  // Everything the child needs is made before fork: other threads may hold locks it would wait on.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  envText.emplace_back("ALSOFT_DRIVERS=null");
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{game};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

  const pid_t pid = fork();
  if (pid == 0) {
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(125);
    execve(argv[0], argv.data(), envp.data());
    _exit(126);
  }
  if (out >= 0) ::close(out);
  Run run;
  if (killAfter > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(killAfter));
    kill(pid, SIGKILL);
  }
  waitpid(pid, &run.status, 0);
  std::ifstream in(outFile);
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  return run;
}

// The state as the shim traces it: "key=value " for each key checked, in key order.
inline bool readState(const fs::path& db, std::string& state, std::string& problem) {
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    problem = "cannot open: " + std::string(handle ? sqlite3_errmsg(handle) : "?");
    sqlite3_close(handle);
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
  sqlite3_finalize(stmt);
  if (!ok) {
    problem = "integrity check failed: " + std::string(sqlite3_errmsg(handle));
    sqlite3_close(handle);
    return false;
  }
  const char* sql =
      "SELECT key, value FROM settings WHERE key IN ('score', 'reward', 'unlocklevels') "
      "OR key GLOB 'unlockplayer*' ORDER BY key";
  state.clear();
  ok = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK;
  while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    state += std::string(key ? key : "") + "=" + (value ? value : "") + " ";
  }
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  if (!ok) problem = "cannot read the settings table";
  return ok;
}

inline std::string valueOf(const std::string& state, const std::string& key) {
  const std::string field = key + "=";
  const std::size_t at = state.rfind(field, 0) == 0 ? 0 : state.find(" " + field);
  if (at == std::string::npos) return "null";
  const std::size_t begin = at == 0 ? field.size() : at + 1 + field.size();
  return state.substr(begin, state.find(' ', begin) - begin);
}

}  // namespace fmcrash
