// What the run's cache carries into a drive: its own scene's data and nothing of the other scenes'.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "menus/OverlayNames.h"
#include "platform/core/Engine.h"
#include "platform/core/RunCache.h"
#include "platform/services/SettingsStore.h"
#include "state/constants.h"

namespace fm {
namespace {

class DriveCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.dataDir =
        std::filesystem::temp_directory_path() / ("fm-drive-cache-" + std::to_string(getpid()));
    options_.seed = 1;
    engine_ = createGameEngine(options_);
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(*options_.dataDir, ec);
  }
  void load(int scene, int mode) {
    engine_->settings().setInt("Mode", mode);
    constants::currentlevel = 1;
    engine_->loadScene(scene);
    for (int i = 0; i < 3; ++i) engine_->runFrame(1.0 / 60);
  }
  bool cached(const char* key) { return RunCache::of(*engine_).contains(key); }

  AppOptions options_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(DriveCacheTest, ADriveLetsGoOfTheOtherScenesDataAndTheMenuKeepsItAll) {
  load(OverlayNames::kOffroadScene, 2);
  ASSERT_TRUE(cached("offroad.ground"));
  load(OverlayNames::kCityScene, 1);
  EXPECT_FALSE(cached("offroad.ground"));
  ASSERT_TRUE(cached("city.statics"));
  // Back in the menu the city's data stays, for the next drive there.
  load(OverlayNames::kMenuScene, 0);
  EXPECT_TRUE(cached("city.statics"));
  ASSERT_TRUE(cached("menu.street.1"));
  load(OverlayNames::kOffroadScene, 2);
  EXPECT_FALSE(cached("city.statics"));
  EXPECT_FALSE(cached("menu.street.1"));
  EXPECT_TRUE(cached("offroad.ground"));
  // A restart of the same drive keeps what it built.
  load(OverlayNames::kOffroadScene, 2);
  EXPECT_TRUE(cached("offroad.tracks"));
}

}  // namespace
}  // namespace fm
