// Plays a play script against a running engine: one command a line (see the README for the
// commands, paths and operators). Exit status 0 when the script runs to its end, 1 for a failed
// expectation, 2 for a command that cannot run; the failing line goes to `err` as "FILE:LINE: ...".
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace fm {

class Engine;

class ScriptRunner {
 public:
  struct Hooks {
    // Runs one frame of `dt` unscaled seconds (the window run also presents and pumps events).
    std::function<void(double dt)> runFrame;
    // Writes a PNG of the window; absent headless, where `screenshot` is an error.
    std::function<bool(const std::filesystem::path& file, std::string& error)> screenshot;
  };

  ScriptRunner(Engine& engine, double frameDt, Hooks hooks, std::ostream& out, std::ostream& err);
  // Plays the whole file; returns the exit status.
  int run(const std::filesystem::path& file);

 private:
  struct Impl;
  Engine& engine_;
  double frameDt_;
  Hooks hooks_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace fm
