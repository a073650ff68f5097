// The stored keys and the rules on them: first-launch defaults, owned vehicles, fares, unlocking.
#include "state/SettingsKeys.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace fm {
namespace {

// Checks the rules SettingsKeys applies to stored values by running its functions on a settings
// store and reading the keys back. GoogleTest builds a new fixture for each test, so a test begins
// with its own log and store. Within a test the store carries state from call to call, which is
// what the repeated-launch, fare and unlocking checks rely on.
struct SettingsKeysTest : ::testing::Test {
  Log log;
  // Must stay declared after log, because members are initialised in declaration order and this
  // one is built from it.
  SettingsStore store{log};
};

TEST_F(SettingsKeysTest, FreshInstallationGetsFullMusicSoundAndSoundOn) {
  SettingsKeys::applyFirstLaunchDefaults(store);
  EXPECT_EQ(store.getFloat("Music"), 1.0f);
  EXPECT_EQ(store.getFloat("Sound"), 1.0f);
  EXPECT_EQ(store.getInt("allsounds"), 1);
  EXPECT_EQ(store.getInt("allsoundschecked"), 1);
}

TEST_F(SettingsKeysTest, PlayersChoicesSurviveLaterLaunches) {
  SettingsKeys::applyFirstLaunchDefaults(store);
  // The sliders moved to 0 (their handlers mark them checked) and the sound muted.
  store.setFloat("Music", 0);
  // The mark is what tells a chosen 0 from a volume that was never set; without it the second call
  // would put Music back to 1.
  store.setInt("Musicchecked", 1);
  store.setFloat("Sound", 0);
  store.setInt("Soundchecked", 1);
  store.setInt("allsounds", 0);
  SettingsKeys::applyFirstLaunchDefaults(store);
  EXPECT_EQ(store.getFloat("Music"), 0.0f);
  EXPECT_EQ(store.getFloat("Sound"), 0.0f);
  EXPECT_EQ(store.getInt("allsounds"), 0);
}

TEST_F(SettingsKeysTest, UncheckedZeroVolumeIsTreatedAsNeverSet) {
  store.setFloat("Music", 0.0f);
  // A nonzero volume survives even without its checked mark.
  store.setFloat("Sound", 0.25f);
  SettingsKeys::applyFirstLaunchDefaults(store);
  EXPECT_EQ(store.getFloat("Music"), 1.0f);
  EXPECT_EQ(store.getFloat("Sound"), 0.25f);
}

TEST_F(SettingsKeysTest, VehicleKeysUseTheModesPrefixAndDecimalIndex) {
  EXPECT_EQ(SettingsKeys::vehicleKey(1, 0), "unlockplayer0");
  EXPECT_EQ(SettingsKeys::vehicleKey(1, 12), "unlockplayer12");
  EXPECT_EQ(SettingsKeys::vehicleKey(2, 3), "unlockplayers3");
  EXPECT_EQ(SettingsKeys::vehicleKey(0, 1), "unlockplayers1") << "any mode but 1 is offroad";
  SettingsKeys::ensureFirstVehicleOwned(store, 1);
  EXPECT_EQ(store.getInt("unlockplayer0"), 1);
  // find tells an absent key from a stored 0, so this shows that granting the first vehicle in
  // mode 1 writes nothing under the other prefix.
  EXPECT_FALSE(store.find("unlockplayers0").has_value());
}

TEST_F(SettingsKeysTest, OffroadFaresGrowWithEveryDrop) {
  struct Drop {
    int level, reward, paid;
  };
  // The stored reward grows first and the fare is 200 plus the new reward: level 1 adds 20 and
  // pays 220, then level 2 adds 10 to reach 30 and pays 230. The order matters, as the reward
  // carries over between rows.
  const Drop drops[] = {{1, 20, 220}, {2, 30, 230}, {1, 50, 250}, {7, 70, 270}, {10, 80, 280}};
  int score = 0;
  for (const Drop& d : drops) {
    EXPECT_EQ(SettingsKeys::payOffroadFare(store, d.level), d.paid) << "level " << d.level;
    score += d.paid;
    EXPECT_EQ(store.getInt("reward"), d.reward);
    EXPECT_EQ(store.getInt("score"), score);
  }
}

TEST_F(SettingsKeysTest, AFareOnAHugeStoredRewardOrScoreStopsAtTheLimit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int reward, score, paid, rewardAfter, scoreAfter;
  };
  // Reward, fare and score are capped separately. In the last case the reward still fits at kMax -
  // 130, but adding 200 to it would overflow, so the fare stops at kMax and so does the score.
  for (const Case& c : {Case{kMax - 5, 0, kMax, kMax, kMax}, Case{0, kMax - 100, 220, 20, kMax},
                        Case{kMax - 150, 7, kMax, kMax - 130, kMax}}) {
    store.setInt("reward", c.reward);
    store.setInt("score", c.score);
    EXPECT_EQ(SettingsKeys::payOffroadFare(store, 1), c.paid);
    EXPECT_EQ(store.getInt("reward"), c.rewardAfter);
    EXPECT_EQ(store.getInt("score"), c.scoreAfter);
  }
  EXPECT_EQ(SettingsKeys::addSaturated(std::numeric_limits<int>::min(), -1), std::numeric_limits<int>::min());
}

TEST_F(SettingsKeysTest, ClearingALevelUnlocksTheNextOnlyOnce) {
  SettingsKeys::unlockAfterClearing(store, 1);
  EXPECT_EQ(store.getInt("unlocklevels"), 1);
  // Clearing level 1 again must leave the count at 1; only clearing level 2 moves it on.
  SettingsKeys::unlockAfterClearing(store, 1);
  EXPECT_EQ(store.getInt("unlocklevels"), 1);
  SettingsKeys::unlockAfterClearing(store, 2);
  EXPECT_EQ(store.getInt("unlocklevels"), 2);
}

}  // namespace
}  // namespace fm
