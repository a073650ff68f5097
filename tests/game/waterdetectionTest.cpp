// Water detection on a wheel: the diagnosis lines, one fail a second later whatever happens
// meanwhile, and nothing from volumes that are not water.
#include "passengers/waterdetection.h"

#include <gtest/gtest.h>

#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Log.h"
#include "state/constants.h"

namespace fm {
namespace {

class waterdetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    // Set after the reset, which would overwrite it, and before the GameManager is created.
    constants::currentlevel = 1;
    engine.registerResource(OverlayNames::LevelFailMenuResource, Template("LevelFailMenu", [](Engine& e) {
                              GameObject* o = e.createObject("LevelFailMenu");
                              o->setTag(OverlayNames::FailMenuTag);
                              return o;
                            }));
    hud = engine.createObject("HudMenu");
    hud->setTag("HudMenu");
    engine.createObject("GameManager")->addComponent<GameManager>();
    vehicle = engine.createObject("qingchi");
    auto* body = vehicle->addComponent<Rigidbody>();
    // Without gravity and kinematic, the vehicle stays exactly where moveTo puts it, so the wheel
    // meets a volume only when a test moves it there.
    body->setUseGravity(false);
    body->setKinematic(true);
    // The wheel has no offset from the vehicle, so moving the vehicle puts the sensor at the same
    // position.
    GameObject* wheel = engine.createObject("FrontWheel", vehicle);
    auto* sensor = wheel->addComponent<SphereCollider>();
    sensor->setRadius(0.3f);
    sensor->setTrigger(true);
    sensor->setReportsToBody(false);
    detector = wheel->addComponent<waterdetection>();
    // The volumes are 20 apart and 4 wide, so the 0.3 sensor touches at most one at a time and
    // none at the origin.
    volume("Water", {0, 0, 20});
    volume("Water", {0, 0, 40});
    volume("cliff", {0, 0, -20});
    // Lets the components start, then marks the log so that logHas sees only lines written by the
    // test itself.
    engine.runFrame(0.02);
    engine.log().mark();
  }
  void TearDown() override { constants::resetToProgramStart(); }

  void volume(const char* tag, glm::vec3 at) {
    GameObject* o = engine.createObject(tag);
    o->setTag(tag);
    o->transform().setPosition(at);
    auto* box = o->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({4, 4, 4});
  }
  void run(float seconds) {
    for (int n = static_cast<int>(seconds * 50 + 0.5f); n > 0; --n) engine.runFrame(0.02);
  }
  void moveTo(glm::vec3 p) { vehicle->transform().setPosition(p); }
  // Compares whole lines, because a substring search for "info: water" would also match "info:
  // water0".
  bool logHas(const std::string& line) {
    for (const std::string& l : engine.log().linesSinceMark())
      if (l == line) return true;
    return false;
  }

  Engine engine;
  GameObject* hud;
  GameObject* vehicle;
  waterdetection* detector;
};

TEST_F(waterdetectionTest, WheelInWaterFailsOnceASecondLaterEvenAfterLeavingIt) {
  moveTo({0, 0, 20});
  run(0.1f);
  EXPECT_TRUE(logHas("info: water0"));
  EXPECT_TRUE(logHas("info: water"));
  moveTo({0, 0, 0});  // out again at once
  run(0.1f);
  moveTo({0, 0, 40});  // and into other water
  // That makes 5 + 5 + 35 frames, or 0.9 s since the first contact, so nothing may have failed
  // yet.
  run(0.7f);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(engine.countWithTag(OverlayNames::FailMenuTag), 0u);
  // Now 1.1 s after the first contact but only 0.9 s after the second. A fail here shows that the
  // delay runs from the first entry and is neither cancelled by leaving nor restarted by new
  // water.
  run(0.2f);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(engine.countWithTag(OverlayNames::FailMenuTag), 1u);
  moveTo({0, 0, 0});
  run(0.1f);
  moveTo({0, 0, 20});
  // Twice the delay, so a second fail from this new entry would have had time to appear.
  run(2);
  EXPECT_EQ(engine.countWithTag(OverlayNames::FailMenuTag), 1u);
}

TEST_F(waterdetectionTest, OtherVolumesOnlyWriteTheirEntryLine) {
  moveTo({0, 0, -20});
  run(2);
  EXPECT_TRUE(logHas("info: water0"));
  // The entry line comes for any tagged volume here, while this second line is kept for water.
  EXPECT_FALSE(logHas("info: water"));
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(engine.countWithTag(OverlayNames::FailMenuTag), 0u);
}

TEST_F(waterdetectionTest, ALevelAlreadyEndedIsLeftAlone) {
  // The claim is granted to the first caller, and the assertion makes sure the test holds it
  // before the wheel gets wet. The detector then still logs the water but must leave the HUD and
  // overlays alone.
  ASSERT_TRUE(GameManager::instance->claimLevelEnd());  // the mission controller got there first
  moveTo({0, 0, 20});
  run(2);
  EXPECT_TRUE(logHas("info: water"));
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(engine.countWithTag(OverlayNames::FailMenuTag), 0u);
}

}  // namespace
}  // namespace fm
