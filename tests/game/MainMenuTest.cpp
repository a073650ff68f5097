// The main menu: the mute toggle's states, the rewarded ad that grants nothing, the store links and
// Exit.
#include "menus/MainMenu.h"

#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "content/menu/MenuOverlays.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace fm {
namespace {

// The overlays and the button sound are registered on construction, since open() creates the menu
// by its registered path.
struct MenuWorld : OverlayWorld {
  MenuWorld() {
    registerMenuOverlays(engine);
    createButtonSound(engine);
  }
  // Runs one frame after creating the menu so that its start-up has happened before a test uses
  // it. Settings the menu should see at start-up must be stored before this call.
  MainMenu* open() {
    engine.instantiate("Menu/MainMenu");
    frames(1);
    return engine.findComponent<MainMenu>();
  }
  std::string sprite() const { return engine.findByName("Allsounds")->getComponent<Image>()->sprite(); }
};

TEST(MainMenuTest, TheToggleFlipsBetweenOnAndOffAndLeavesAnyOtherStoredValue) {
  MenuWorld w;
  // With privacy stored as 1 the test clicks menu buttons straight away; where it is unset, a test
  // clicks Accept first.
  w.engine.settings().setInt(SettingsKeys::privacy, 1);
  MainMenu* menu = w.open();
  ASSERT_TRUE(w.click("Allsounds"));
  EXPECT_EQ(w.engine.audio().listenerVolume(), 0);
  EXPECT_EQ(w.sprite(), "icon_sound_off");
  EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::allsounds), 0);
  // 7 is neither the on nor the off value, so the toggle changes neither the setting nor the icon.
  w.engine.settings().setInt(SettingsKeys::allsounds, 7);
  menu->Allsounds();
  EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::allsounds), 7);
  EXPECT_EQ(w.sprite(), "icon_sound_off");
}

TEST(MainMenuTest, TheRewardedAdAsksForAnInterstitialAndOnlyRewritesTheMoney) {
  MenuWorld w;
  w.engine.settings().setInt(SettingsKeys::score, 40);
  MainMenu* menu = w.open();
  w.engine.settings().setInt(SettingsKeys::score, 75);  // earned elsewhere meanwhile
  menu->RewardedAd();
  // The menu opened with 40 stored, so showing 75 proves the money is read again from the settings
  // and not kept from start-up.
  EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::score), 75);
  EXPECT_EQ(w.engine.findByName("scoretext")->getComponent<Text>()->text(), "$ 75");
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 1);
}

TEST(MainMenuTest, StoreLinksComeFromSettingsWithDefaultsAndOnlyWebLinksOpen) {
  MenuWorld w;
  w.engine.settings().setInt(SettingsKeys::privacy, 1);
  w.open();
  // No link is stored yet, so this click opens the default one.
  ASSERT_TRUE(w.click("RateUS"));
  w.engine.settings().setString(SettingsKeys::moregameslink, "https://example.org/games");
  ASSERT_TRUE(w.click("MoreGames"));
  w.engine.settings().setString(SettingsKeys::rateuslink, "file:///etc/passwd");
  ASSERT_TRUE(w.click("RateUS"));
  // The third click is handled but adds no entry, because its link has a file scheme.
  EXPECT_EQ(w.engine.system().openedUrls(),
            (std::vector<std::string>{MainMenu::kDefaultStoreLink, "https://example.org/games"}));
  EXPECT_TRUE(w.logged("only http and https links are opened"));
}

TEST(MainMenuTest, StartingLeavesTheWindowAsThePlayerHasIt) {
  // The canvas is 1280 x 720 whatever the window: the menu asks for no resolution or full screen.
  MenuWorld w;
  int resizes = 0;
  // Set before the menu opens, so a request made during start-up would be counted too.
  w.engine.system().setResolutionHandler([&](int, int) { ++resizes; });
  w.open();
  ASSERT_TRUE(w.click("Accept"));
  ASSERT_TRUE(w.click("Play"));
  w.frames(1);
  EXPECT_EQ(resizes, 0);
}

TEST(MainMenuTest, ExitCommitsAndQuits) {
  MenuWorld w;
  w.engine.settings().setInt(SettingsKeys::privacy, 1);
  w.open();
  ASSERT_TRUE(w.click("Exit"));
  // Quitting is only recorded as a request, which lets the test go on and check it.
  EXPECT_TRUE(w.engine.quitRequested());
}

}  // namespace
}  // namespace fm
