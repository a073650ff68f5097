// The level clear overlay: the fare count-up and its coin sound, and Next, Restart and MainMenu.
#include "menus/levelclearmenu.h"

#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace fm {
namespace {

struct ClearWorld : OverlayWorld {
  // The overlay as the mission controller's clear sequence leaves it: at a tenth of normal speed.
  explicit ClearWorld(int level, int reward = 20) {
    // Level and reward are set before the overlay is built, because on the last level the Next
    // button must already be hidden at instantiation.
    constants::currentlevel = level;
    constants::scenetoload = 2;
    engine.settings().setInt(SettingsKeys::reward, reward);
    engine.setTimeScale(0.1f);
    engine.instantiate("Menu/LevelClearMenu");
  }
  std::string text() const { return engine.findByName("scoretext")->getComponent<Text>()->text(); }
  AudioSource& coins() const { return *engine.findWithTag("coins")->getComponent<AudioSource>(); }
};

// The count ends at the reward plus 200 and shows one new value per frame. A reward of 20 gives
// 220, so 220 / 5 = 44 texts from "Reward $5" on; 30 gives 230 and 46 texts.
TEST(LevelclearmenuTest, CountsTheRewardUpByFivePerFrameWithTheCoinSoundAndStopsOnIt) {
  struct Case {
    int reward;
    int passes;
  };
  for (const Case c : {Case{20, 44}, Case{30, 46}}) {
    SCOPED_TRACE(c.reward);
    ClearWorld w(3, c.reward);
    w.frames(1);  // the overlay starts, the count waits for the next frame
    EXPECT_EQ(w.text(), "Reward $0");
    std::vector<std::string> shown;
    // Sixty frames outlast the longer count of 46, so the remaining ones prove that the text no
    // longer changes.
    for (int k = 0; k < 60; ++k) {
      w.frames(1);
      // A text is stored only when it differs from the last one, so idle frames after the end
      // leave the number of passes alone.
      if (shown.empty() || shown.back() != w.text()) shown.push_back(w.text());
      if (shown.size() == 1) {
        EXPECT_TRUE(w.coins().isPlaying());
      }
    }
    ASSERT_EQ(static_cast<int>(shown.size()), c.passes);
    EXPECT_EQ(shown.front(), "Reward $5");
    EXPECT_EQ(shown.back(), "Reward $" + std::to_string(c.reward + 200));
    EXPECT_FALSE(w.coins().isPlaying());
    EXPECT_EQ(w.engine.findComponent<levelclearmenu>()->runningSequences(), 0);
  }
}

// The waits add up to 0.95, 1.05, 3.95 and 4.05 s, which brackets the interstitial at one second
// and the scene load at four. They are real seconds: the time scale stays at 0.1, where four
// scaled seconds would take forty.
TEST(LevelclearmenuTest, NextLoadsTheNextLevelFourRealSecondsLaterBehindTheLoadingOverlay) {
  ClearWorld w(3);
  w.frames(1);
  ASSERT_TRUE(w.click("Next"));
  EXPECT_EQ(constants::currentlevel, 4);
  EXPECT_EQ(constants::scenetoload, 2);
  EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 0.1f);
  EXPECT_EQ(w.overlays(), (std::vector<std::string>{"LevelClearMenu", "Loading"}));
  w.realSeconds(0.95);
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 0);
  w.realSeconds(0.1);
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 1);
  w.realSeconds(2.9);
  EXPECT_EQ(w.built(2), 0);
  w.realSeconds(0.1);
  EXPECT_EQ(w.built(2), 1);
  EXPECT_TRUE(w.overlays().empty());
}

TEST(LevelclearmenuTest, AfterTheLastLevelNextIsHiddenAndDoesNothing) {
  ClearWorld w(levelclearmenu::kLastLevel);
  EXPECT_FALSE(w.engine.findByName("Next")->activeInHierarchy());  // not even for the first frame
  w.frames(1);
  EXPECT_FALSE(w.click("Next"));
  // Calling the method directly shows that Next itself refuses to go past the last level, even
  // without the hidden button in the way.
  w.engine.findComponent<levelclearmenu>()->Next();
  EXPECT_EQ(constants::currentlevel, 10);
  EXPECT_FALSE(w.exists("Loading"));
  EXPECT_TRUE(w.logged("warning: MENU: levelclearmenu: Next after level 10"));
  // The other ways on stay.
  EXPECT_TRUE(w.click("Restart"));
}

TEST(LevelclearmenuTest, RestartReloadsTheSameLevelAtOnceWithoutLoadingOverlayOrInterstitial) {
  ClearWorld w(3);
  w.frames(1);
  // Normal speed is set first so that the 0.1 expected after the click can only come from Restart.
  w.engine.setTimeScale(1);
  ASSERT_TRUE(w.click("Restart"));
  EXPECT_TRUE(w.logged("info: restart"));
  EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 0.1f);
  EXPECT_FALSE(w.exists("Loading"));
  w.frames(1);
  EXPECT_EQ(w.built(2), 1);
  EXPECT_EQ(constants::currentlevel, 3);
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 0);
}

TEST(LevelclearmenuTest, MainMenuHidesTheBannerAtOnceAndLoadsTheMenuSceneAfterFourRealSeconds) {
  ClearWorld w(3);
  // The banner is shown first, otherwise finding it hidden after the click would prove nothing.
  w.engine.ads().showBanner();
  w.frames(1);
  ASSERT_TRUE(w.click("MainMenu"));
  EXPECT_FALSE(w.engine.ads().bannerShown());
  EXPECT_EQ(constants::scenetoload, 0);
  w.realSeconds(3.95);
  EXPECT_EQ(w.built(0), 0);
  w.realSeconds(0.1);
  EXPECT_EQ(w.built(0), 1);
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 1);
}

TEST(LevelclearmenuTest, WithoutACoinSoundOrScoreTextTheCountRunsAndWarns) {
  OverlayWorld w;
  // With a reward of 0 the count still runs to 200, which takes 40 frames; 45 leave room for the
  // starting frame.
  w.engine.settings().setInt(SettingsKeys::reward, 0);
  auto* menu = w.engine.createObject("bare")->addComponent<levelclearmenu>();
  w.frames(45);
  EXPECT_EQ(menu->runningSequences(), 0);
  EXPECT_TRUE(w.logged("warning: MENU: levelclearmenu: no audio source tagged \"coins\""));
  EXPECT_TRUE(w.logged("warning: MENU: levelclearmenu: scoretext is not set"));
}

}  // namespace
}  // namespace fm
