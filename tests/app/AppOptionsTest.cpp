// The command line's helpers: the data directory by the XDG rules, the seed's range, the
// throwaway store of the runs that must not touch the player's save.
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fm {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the pointer from getenv may not survive the setenv or unsetenv
    // that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null removes the variable, while "" leaves it set but empty; the cases below need both.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that was unset before is unset again, not left empty.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppOptionsTest, DataDirFollowsTheXdgRulesAndIgnoresARelativeDataHome) {
  ScopedEnv home("HOME", "/home/player");
  struct Case {
    const char* xdg;
    const char* dir;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/faremeter"},
      {nullptr, "/home/player/.local/share/faremeter"},
      {"", "/home/player/.local/share/faremeter"},
      {"relative/data", "/home/player/.local/share/faremeter"},
      {"./data", "/home/player/.local/share/faremeter"},
  };
  for (const Case& c : cases) {
    // Built anew in each pass, so the old value is back before the next case.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(resolveDataDir(AppOptions{}), std::filesystem::path(c.dir)) << (c.xdg ? c.xdg : "(unset)");
  }
  // Set to a usable path to show that a given directory wins over it, and that a relative one is
  // kept as given.
  ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
  AppOptions given;
  given.dataDir = "some/dir";
  EXPECT_EQ(resolveDataDir(given), std::filesystem::path("some/dir"));
}

TEST(AppOptionsTest, SeedIsAWholeNumberFromZeroToTheLargest64BitOne) {
  EXPECT_EQ(parseSeed("0"), 0u);
  EXPECT_EQ(parseSeed("5"), 5u);
  // 2^64 - 1; the list below starts one past it with 18446744073709551616, which must be refused,
  // not wrapped to 0.
  EXPECT_EQ(parseSeed("18446744073709551615"), 18446744073709551615u);
  // The strtoull family would accept a sign or leading space, and stop quietly at the "." of
  // "1.5".
  for (const char* bad : {"-1", "-5", "18446744073709551616", "99999999999999999999999", "+3", "1.5", "1e3",
                          " 7", "7 ", "0x10", "", "seed"})
    EXPECT_EQ(parseSeed(bad), std::nullopt) << bad;
}

TEST(AppOptionsTest, ScriptsTheDemoAndTheAutopilotPlayOnAThrowawayStoreUnlessGivenADataDir) {
  AppOptions window;
  EXPECT_EQ(chooseThrowawayStore(window), std::nullopt);
  EXPECT_FALSE(window.throwawayStore);

  AppOptions script;
  script.script = "play.fms";
  const auto notice = chooseThrowawayStore(script);
  // Stops the test here on an empty result, since the next line dereferences it.
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->find("the play script plays on a throwaway store"), std::string::npos) << *notice;
  EXPECT_TRUE(script.throwawayStore);

  AppOptions kept;
  kept.autopilot = "city 20";
  kept.dataDir = "/tmp/kept";
  EXPECT_EQ(chooseThrowawayStore(kept), std::nullopt);
  EXPECT_FALSE(kept.throwawayStore);
}

}  // namespace
}  // namespace fm
