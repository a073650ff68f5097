// The vehicle selection: buying, the shared selection clamped into the mode's list, and a city
// variant in a build without the city scene.
#include "menus/PlayerSelection.h"

#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "content/menu/MenuOverlays.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace fm {
namespace {

// Opens the vehicle selection in an engine of its own, so a test can click its buttons by name and
// read the outcome from objects, settings and the log. The constructor writes mode, money and
// selected variant first, then instantiates the overlay that belongs to the mode and runs one
// frame. Tests then click and compare what is shown with what is saved. The selected variant also
// lives in constants::currentplayer, which is outside the engine and so shared between worlds.
struct GarageWorld : OverlayWorld {
  GarageWorld(int mode, int score, int currentplayer = 1) {
    registerMenuOverlays(engine);
    createButtonSound(engine);
    // These three settings must be written before the overlay is instantiated, because the garage
    // takes its mode, money and selection from them as it opens.
    engine.settings().setInt(SettingsKeys::Mode, mode);
    engine.settings().setInt(SettingsKeys::score, score);
    engine.settings().setInt(SettingsKeys::currentplayer, currentplayer);
    engine.instantiate(mode == 1 ? "Menu/PlayerSelection" : "Menu/PlayerSelection2");
    frames(1);
    menu = engine.findComponent<PlayerSelection>();
  }
  bool shown(const char* name) const { return engine.findByName(name)->activeSelf(); }
  std::string text(const char* name) const { return engine.findByName(name)->getComponent<Text>()->text(); }

  PlayerSelection* menu = nullptr;
};

TEST(PlayerSelectionTest, BuyingTakesThePriceOnlyWhenTheMoneyReaches) {
  struct Case {
    int mode, score;
    bool bought;
  };
  for (int mode : {1, 2}) {
    // A throwaway garage is opened just to read variant 1's price, so the cases below follow the
    // price table instead of repeating its numbers.
    const int price = GarageWorld(mode, 0).menu->playerprice[1];
    // Too little, more than enough and the exact amount. With a price of 500 the scores are 350,
    // 700 and 500: the first is refused and stays 350, the others leave 200 and 0.
    const Case cases[] = {{mode, price - 150, false}, {mode, price + 200, true}, {mode, price, true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " score " << c.score);
      GarageWorld w(c.mode, c.score);
      EXPECT_TRUE(w.shown("lockimage"));
      EXPECT_EQ(w.text("price"), std::string("$").append(std::to_string(price)));
      ASSERT_TRUE(w.click("Buy"));
      const int left = c.bought ? c.score - price : c.score;
      EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::score), left);
      EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::vehicleKey(c.mode, 1)), c.bought ? 1 : 0);
      EXPECT_EQ(w.text("scoretext"), "Score       $ " + std::to_string(left));
      for (const char* part : {"lockimage", "buy", "buytext"}) EXPECT_EQ(w.shown(part), !c.bought) << part;
      EXPECT_TRUE(w.engine.findByName("btnsound")->getComponent<AudioSource>()->isPlaying());
    }
  }
}

// Owned means the key reads 1, in the garage's look and for Next alike: any other value shows the
// lock and Buy, Next refuses it, and buying it makes it 1.
TEST(PlayerSelectionTest, AnOwnershipKeyOtherThanOneIsNotOwnedAnywhere) {
  for (int mode : {1, 2}) {
    for (int odd : {2, -1, 7}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " value " << odd);
      GarageWorld w(mode, 100000, 1);
      // The key changes after the garage has opened, so checkunlocking() has to run again before
      // the lock and Buy reflect it. The large score keeps money from being the reason for a
      // refusal.
      w.engine.settings().setInt(SettingsKeys::vehicleKey(mode, 1), odd);
      w.menu->checkunlocking();
      for (const char* part : {"lockimage", "buy", "buytext"}) EXPECT_TRUE(w.shown(part)) << part;
      EXPECT_TRUE(w.logged("holds " + std::to_string(odd)));
      ASSERT_TRUE(w.click("Next"));
      // A frame passes before the check, so an overlay change requested by Next would have had
      // time to show.
      w.frames(1);
      EXPECT_EQ(w.overlays(), std::vector<std::string>{"PlayerSelection"});
      ASSERT_TRUE(w.click("Buy"));
      EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::vehicleKey(mode, 1)), 1);
      for (const char* part : {"lockimage", "buy", "buytext"}) EXPECT_FALSE(w.shown(part)) << part;
    }
  }
  // The first variant is always owned: an odd value there is put right when the garage opens.
  Log log;
  SettingsStore store(log);
  // Mode 2 keeps its first variant under "unlockplayers0", while mode 1 uses "unlockplayer0", so
  // the mode passed below must match this key.
  store.setInt("unlockplayers0", 2);
  SettingsKeys::ensureFirstVehicleOwned(store, 2);
  EXPECT_TRUE(SettingsKeys::vehicleOwned(store, 2, 0));
}

TEST(PlayerSelectionTest, ASelectionPastTheModesListIsClampedAndSaved) {
  // Index 9 has to lie beyond mode 2's list for the clamp to show; the garage then falls back to
  // size - 1 and writes that to the settings too.
  GarageWorld w(2, 0, 9);
  const int last = static_cast<int>(w.menu->players.size()) - 1;
  EXPECT_EQ(constants::currentplayer, last);
  EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::currentplayer), last);
  // The lower end: -4 becomes 0. Opening this second garage overwrites the shared selection left
  // by the first.
  GarageWorld negative(1, 0, -4);
  EXPECT_EQ(constants::currentplayer, 0);
}

TEST(PlayerSelectionTest, NextOnAnOwnedCityVariantWithoutACitySceneStaysInTheGarage) {
  GarageWorld w(1, 0, 0);
  EXPECT_EQ(w.engine.settings().getInt("unlockplayer0"), 1);  // the first one is always owned
  ASSERT_TRUE(w.click("Next"));
  w.frames(1);
  EXPECT_EQ(w.overlays(), std::vector<std::string>{"PlayerSelection"});
  EXPECT_TRUE(w.logged("this build has no city scene"));
}

TEST(PlayerSelectionTest, NextOnAnOwnedCityVariantLoadsTheCitySceneBehindTheLoadingOverlay) {
  // Starts on variant 0 with 600, which must cover variant 1's price: Right moves to it, Buy
  // unlocks it, and only then does Next accept it.
  GarageWorld w(1, 600, 0);
  int cityBuilds = 0;
  // Registering a builder for scene 1 is what gives this engine a city; the counter shows that it
  // is built exactly once.
  w.engine.registerScene(1, [&](Engine&) { ++cityBuilds; });
  w.engine.ads().showBanner();
  ASSERT_TRUE(w.click("Right"));
  ASSERT_TRUE(w.click("Buy"));
  ASSERT_TRUE(w.click("Next"));
  // Checked before another frame runs: the click itself sets the scene and selection, hides the
  // banner and requests the interstitial.
  EXPECT_EQ(constants::scenetoload, 1);
  EXPECT_EQ(constants::currentplayer, 1);
  EXPECT_FALSE(w.engine.ads().bannerShown());
  EXPECT_EQ(w.engine.ads().interstitialRequests(), 1);
  w.frames(1);
  EXPECT_EQ(cityBuilds, 1);
  EXPECT_EQ(w.engine.settings().getInt(SettingsKeys::currentplayer), 1);
}

}  // namespace
}  // namespace fm
