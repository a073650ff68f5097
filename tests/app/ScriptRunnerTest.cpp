// What the script runner says about scripts it cannot read.
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/core/Engine.h"

namespace fm {
namespace {

TEST(ScriptRunnerTest, AScriptThatCannotBeReadToItsEndFails) {
  // A directory opens but every read fails: the runner must not take that for an empty script.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "faremeter-unreadable-script";
  std::filesystem::create_directories(dir);
  Engine engine;
  std::ostringstream out, err;
  ScriptRunner runner(engine, 1.0 / 60, {[&](double dt) { engine.runFrame(dt); }, {}}, out, err);
  EXPECT_EQ(runner.run(dir), 2);
  EXPECT_NE(err.str().find("cannot read the script"), std::string::npos) << err.str();
  std::filesystem::remove_all(dir);
}

TEST(ScriptRunnerTest, AMissingScriptFails) {
  Engine engine;
  std::ostringstream out, err;
  ScriptRunner runner(engine, 1.0 / 60, {[&](double dt) { engine.runFrame(dt); }, {}}, out, err);
  EXPECT_EQ(runner.run("/nonexistent/faremeter.fms"), 2);
  EXPECT_NE(err.str().find("cannot open the script"), std::string::npos);
}

}  // namespace
}  // namespace fm
