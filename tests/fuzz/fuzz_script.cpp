// Fuzzes the play-script runner: any bytes as a script, played against a bare engine (no game
// scenes), must end in exit status 0, 1 or 2 with its line on the error stream, never a crash.
// Frames are cheap here but a script may ask for billions: past a budget the frame hook throws,
// which the runner reports as a line that cannot run.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fm-fuzz-script-" + std::to_string(getpid()) + ".fms");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fm::Engine engine;
  constexpr int kFrameBudget = 300;
  int frames = 0;
  fm::ScriptRunner::Hooks hooks;
  hooks.runFrame = [&](double dt) {
    if (++frames > kFrameBudget) throw std::runtime_error("frame budget spent");
    engine.runFrame(dt);
  };
  std::ostringstream out, err;
  fm::ScriptRunner runner(engine, 1.0 / 60.0, hooks, out, err);
  const int status = runner.run(file);
  if (status < 0 || status > 2) __builtin_trap();
  if (status != 0 && err.str().empty()) __builtin_trap();  // a failure must say where
  return 0;
}
