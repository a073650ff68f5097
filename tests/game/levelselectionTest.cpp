// The level selection: which buttons open, and the way into a level.
#include "menus/levelselection.h"

#include <gtest/gtest.h>

#include <limits>

#include "OverlayFixture.h"
#include "state/SettingsKeys.h"

namespace fm {
namespace {

// Stores the setting and creates the button sound before the overlay is instantiated, so the one
// frame run at the end already sees both. The default scene list holds 0 and 2; a test passes its
// own list to leave one out.
struct SelectionWorld : OverlayWorld {
  explicit SelectionWorld(int unlocklevels, const std::vector<int>& scenes = {0, 2}) : OverlayWorld(scenes) {
    engine.settings().setInt(SettingsKeys::unlocklevels, unlocklevels);
    createButtonSound(engine);
    engine.instantiate("Menu/LevelSelection");
    frames(1);
  }
  // Open: interactable, with its lock (child 0) hidden.
  std::vector<int> openLevels() const {
    std::vector<int> open;
    for (int level = 1; level <= 10; ++level) {
      GameObject* b = engine.findByName("Level" + std::to_string(level));
      const bool interactable = b->getComponent<Button>()->interactable();
      const bool lockShown = b->child(0)->activeSelf();
      // Button and lock must disagree on each level, so an open button still showing its lock
      // fails here, with the level number, even if the returned list looks right.
      EXPECT_NE(interactable, lockShown) << "level " << level;
      if (interactable) open.push_back(level);
    }
    return open;
  }
};

TEST(LevelselectionTest, ButtonKOpensWhenUnlocklevelsIsAtLeastK) {
  // Apart from the negative cases, level n is expected open when n - 1 <= unlocklevels: 3 opens
  // levels 1 to 4, and 12 is cut off by the ten buttons.
  struct Case {
    int unlocklevels;
    std::vector<int> open;
  };
  // Below 0 (a store edited by hand) level 1 is still open, and the log says what it found.
  const Case cases[] = {{0, {1}},
                        {3, {1, 2, 3, 4}},
                        {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                        {-1, {1}},
                        {std::numeric_limits<int>::min(), {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocklevels);
    SelectionWorld w(c.unlocklevels);
    EXPECT_EQ(w.openLevels(), c.open);
    EXPECT_TRUE(w.logged("info: unlocklevels" + std::to_string(c.unlocklevels)));
    // Comparing with the condition also checks that the message is absent for 0 and above.
    EXPECT_EQ(w.logged("below 0; level 1 stays open"), c.unlocklevels < 0);
  }
}

TEST(LevelselectionTest, ALevelButtonLoadsTheOffroadSceneAtThatLevelBehindTheLoadingOverlay) {
  SelectionWorld w(3);
  w.engine.ads().showBanner();
  EXPECT_FALSE(w.click("Level5"));  // still locked
  ASSERT_TRUE(w.click("Level4"));
  EXPECT_EQ(constants::currentlevel, 4);
  EXPECT_EQ(constants::scenetoload, 2);
  EXPECT_FALSE(w.engine.ads().bannerShown());
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 1);
  EXPECT_TRUE(w.engine.findByName("btnsound")->getComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(w.overlays(), std::vector<std::string>{"Loading"});  // the selection went in the same call
  // The overlay changes within the click, but the scene build is only checked after a further
  // frame.
  w.frames(1);
  EXPECT_EQ(w.built(2), 1);
}

TEST(LevelselectionTest, BackWithoutAVehicleSelectionStaysOnTheLevelSelection) {
  SelectionWorld w(0);
  w.engine.findComponent<levelselection>()->Back();
  w.frames(1);
  EXPECT_TRUE(w.exists("LevelSelection"));
  EXPECT_TRUE(w.logged("no resource named 'Menu/PlayerSelection2'"));
}

TEST(LevelselectionTest, ALevelButtonInABuildWithoutTheOffroadSceneStaysOnTheLevelSelection) {
  // Leaves scene 2 out. Level 2 is open at 3, so the click succeeds and it is the load that is
  // refused, before an ad is requested.
  SelectionWorld w(3, {0});
  ASSERT_TRUE(w.click("Level2"));
  w.frames(1);
  EXPECT_EQ(w.overlays(), std::vector<std::string>{"LevelSelection"});
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 0);
  EXPECT_TRUE(w.logged("this build has no offroad scene"));
}

}  // namespace
}  // namespace fm
