// The pause menu: Pause, Resume, Restart, Menu and Destroyloading on the pause button, the pause
// overlay and the fail overlay, with their real-time loading steps.
#include "menus/submenu.h"

#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "missions/GameManager.h"
#include "state/SettingsKeys.h"

namespace fm {
namespace {

struct SubmenuWorld : OverlayWorld {
  SubmenuWorld() {
    engine.settings().setInt(SettingsKeys::allsounds, 1);
    hud = engine.createObject("HudMenu");
    hud->setTag("HudMenu");
  }
  // An offroad director on an otherwise empty level; it finds the HUD when it starts.
  void addDirector() {
    constants::currentlevel = 1;
    engine.createObject("GameManager")->addComponent<GameManager>();
  }
  // The pause button of a gameplay scene, after the scene's first frame.
  void startLevel(int mode = SettingsKeys::kOffroadMode) {
    engine.settings().setInt(SettingsKeys::Mode, mode);
    createPauseButton(engine);
    frames(1);
  }
  void pauseUntilOverlay() {
    ASSERT_TRUE(click("Pause"));
    realSeconds(4.05);
    ASSERT_TRUE(exists("PauseMenu"));
  }

  GameObject* hud = nullptr;
};

TEST(SubmenuTest, PauseSilencesSlowsHidesTheHudThenOpensThePauseOverlayBehindTheLoadingOverlay) {
  SubmenuWorld t;
  t.addDirector();
  t.startLevel();
  ASSERT_TRUE(t.click("Pause"));
  EXPECT_EQ(t.engine.audio().listenerVolume(), 0);
  EXPECT_FLOAT_EQ(t.engine.time().timeScale(), 0.1f);
  EXPECT_FALSE(t.hud->activeSelf());
  EXPECT_EQ(t.overlays(), std::vector<std::string>{"Loading"});
  EXPECT_EQ(t.engine.ads().interstitialRequests(), 0);

  t.realSeconds(0.95);
  EXPECT_EQ(t.engine.ads().interstitialRequests(), 0);
  t.realSeconds(0.1);
  EXPECT_EQ(t.engine.ads().interstitialRequests(), 1);
  t.realSeconds(2.9);
  EXPECT_EQ(t.overlays(), std::vector<std::string>{"Loading"});
  t.realSeconds(0.1);
  EXPECT_EQ(t.overlays(), std::vector<std::string>{"PauseMenu"});
  // The pause button sits outside the HUD, so its sequence lived through the hidden HUD; the
  // paused game stays slow and silent.
  EXPECT_FLOAT_EQ(t.engine.time().timeScale(), 0.1f);
  EXPECT_EQ(t.engine.audio().listenerVolume(), 0);
}

TEST(SubmenuTest, ResumeRestoresTimeHudAndTheStoredSoundSetting) {
  for (int allsounds : {0, 1}) {
    SCOPED_TRACE(allsounds);
    SubmenuWorld t;
    t.engine.settings().setInt(SettingsKeys::allsounds, allsounds);
    t.addDirector();
    t.startLevel();
    t.pauseUntilOverlay();
    ASSERT_TRUE(t.click("Resume"));
    t.frames(1);
    EXPECT_FALSE(t.exists("PauseMenu"));
    EXPECT_EQ(t.engine.audio().listenerVolume(), static_cast<float>(allsounds));
    EXPECT_FLOAT_EQ(t.engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(t.hud->activeSelf());
    EXPECT_TRUE(t.logged("info: " + std::to_string(allsounds)));
  }
}

TEST(SubmenuTest, WithoutTheModesDirectorPauseAndResumeWarnAndStillPauseAndResume) {
  struct Case {
    int mode;
    bool director;
    const char* warning;
  };
  const Case cases[] = {{SettingsKeys::kOffroadMode, false, "no offroad director"},
                        {SettingsKeys::kCityMode, true, "no city director"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    SubmenuWorld t;
    if (c.director) t.addDirector();
    t.startLevel(c.mode);
    t.pauseUntilOverlay();
    EXPECT_TRUE(t.logged(std::string("warning: MENU: submenu: ") + c.warning));
    // The offroad director's HUD is not the city mode's to hide.
    EXPECT_TRUE(t.hud->activeSelf());
    ASSERT_TRUE(t.click("Resume"));
    t.frames(1);
    EXPECT_FLOAT_EQ(t.engine.time().timeScale(), 1.0f);
    EXPECT_EQ(t.engine.audio().listenerVolume(), 1.0f);
    EXPECT_FALSE(t.exists("PauseMenu"));
  }
}

TEST(SubmenuTest, RestartReloadsTheSceneBeingPlayedAfterOneRealSecondLeavingTimeAndSound) {
  // From the pause overlay (time scale 0.1) and from a fail overlay made by the director's time-out
  // (time scale 1): the scene is loaded from scenetoload as the level selection left it.
  struct Case {
    const char* resource;
    float timeScale;
  };
  for (const Case& c : {Case{"Menu/PauseMenu", 0.1f}, Case{"Menu/LevelFailMenu", 1.0f}}) {
    SCOPED_TRACE(c.resource);
    SubmenuWorld t;
    constants::scenetoload = 2;
    t.engine.setTimeScale(c.timeScale);
    t.engine.audio().setListenerVolume(0);
    t.engine.instantiate(c.resource);
    t.frames(1);
    ASSERT_TRUE(t.click("Restart"));
    EXPECT_TRUE(t.exists("Loading"));
    t.realSeconds(0.95);
    EXPECT_EQ(t.built(2), 0);
    EXPECT_EQ(t.engine.ads().interstitialRequests(), 0);
    t.realSeconds(0.1);
    EXPECT_EQ(t.built(2), 1);
    EXPECT_EQ(t.built(0), 0);
    EXPECT_EQ(t.engine.ads().interstitialRequests(), 1);
    EXPECT_EQ(constants::scenetoload, 2);
    EXPECT_FLOAT_EQ(t.engine.time().timeScale(), c.timeScale);
    EXPECT_EQ(t.engine.audio().listenerVolume(), 0);
    // The load took the old scene with its overlays and their sequences.
    EXPECT_TRUE(t.overlays().empty());
  }
}

TEST(SubmenuTest, MenuRunsAtFullSpeedAtOnceHidesTheBannerAndLoadsTheMenuScene) {
  SubmenuWorld t;
  constants::scenetoload = 2;
  t.engine.ads().showBanner();
  t.engine.setTimeScale(0.1f);
  t.engine.instantiate("Menu/LevelFailMenu");
  t.frames(1);
  ASSERT_TRUE(t.click("Menu"));
  EXPECT_FLOAT_EQ(t.engine.time().timeScale(), 1.0f);
  EXPECT_EQ(constants::scenetoload, 0);
  EXPECT_FALSE(t.engine.ads().bannerShown());
  EXPECT_EQ(t.overlays(), (std::vector<std::string>{"FailMenu", "Loading"}));
  t.realSeconds(1.05);
  EXPECT_EQ(t.built(0), 1);
  EXPECT_EQ(t.built(2), 0);
}

TEST(SubmenuTest, ASceneThatIsNotBuiltKeepsTheOverlayUsable) {
  SubmenuWorld t;
  constants::scenetoload = 1;  // no city scene in this world
  t.engine.instantiate("Menu/PauseMenu");
  t.frames(1);
  ASSERT_TRUE(t.click("Restart"));
  t.realSeconds(1.05);
  EXPECT_EQ(t.overlays(), std::vector<std::string>{"PauseMenu"});
  EXPECT_TRUE(t.logged("there is no scene 1"));
  // Menu still gets the player out.
  ASSERT_TRUE(t.click("Menu"));
  t.realSeconds(1.05);
  EXPECT_EQ(t.built(0), 1);
}

TEST(SubmenuTest, DestroyloadingRemovesTheLoadingOverlayWhenThereIsOne) {
  SubmenuWorld t;
  auto* menu = t.engine.createObject("menu")->addComponent<submenu>();
  menu->Destroyloading();  // none: nothing happens
  t.engine.instantiate("Menu/Loading");
  menu->Destroyloading();
  t.frames(1);
  EXPECT_FALSE(t.exists("Loading"));
}

}  // namespace
}  // namespace fm
