// The mission controller: parking meter, pickup and drop completion, fares, hazards, level end.
#include "missions/playercontrol.h"

#include <gtest/gtest.h>

#include <limits>

#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "missions/spawner.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {
namespace {

// The city director with its own steps off: the controller reaches it through spawner::instance,
// reads `randpickup` and turns the vehicle through it.
class CountingSpawner : public spawner {
 public:
  // Counts the turns asked for at a drop; the override leaves the vehicle's rotation alone.
  int rotations = 0;
  void start() override {}
  void update() override {}
  void Rotateplayerdrop() override { ++rotations; }
};

GameObject* tagged(Engine& e, const char* name, const char* tag, GameObject* parent = nullptr) {
  GameObject* o = e.createObject(name, parent);
  o->setTag(tag);
  return o;
}

// Builds a constant signal at 1000 samples a second, so the length follows from the sample count:
// 3 seconds gives 3000 samples.
std::shared_ptr<AudioClip> clip(const char* name, double seconds) {
  return std::make_shared<AudioClip>(name, 1000,
                                     std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f));
}

class playercontrolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The constants are static and outlive a test, so they are reset here and again in TearDown;
    // otherwise a flag such as droppoint would leak into the next test.
    constants::resetToProgramStart();
    // Bare tagged objects take the place of the real overlays. The tests look overlays up by tag,
    // so the tag is all they need to carry.
    for (auto [resource, tag] :
         {std::pair{OverlayNames::LoadingResource, OverlayNames::LoadingTag},
          std::pair{OverlayNames::LevelFailMenuResource, OverlayNames::FailMenuTag},
          std::pair{OverlayNames::LevelClearMenuResource, OverlayNames::LevelClearMenuTag}}) {
      // A structured binding cannot be captured by a lambda before C++20, and the string copy
      // keeps the tag text alive for each later build.
      const std::string t = tag;
      engine.registerResource(resource,
                              Template(tag, [t](Engine& e) { return tagged(e, t.c_str(), t.c_str()); }));
    }
    engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
    hud = tagged(engine, "HudMenu", "HudMenu");
    meter = tagged(engine, "parkingimage", "parkingimage", hud)->addComponent<Image>();
    meter->setFillAmount(0);
    scoreText = engine.createObject("score", hud)->addComponent<Text>();
    camera = engine.createObject("Camera")->addComponent<SmooothFollow>();
    vehicle = tagged(engine, "qingchi", "Player");
    // The scope stays open to the end of SetUp, so the controller is added and all its references
    // are assigned inside it.
    Engine::BuildScope scope(engine);
    body = vehicle->addComponent<Rigidbody>();
    // There is no ground in this world; without this the vehicle would drop out of the zones while
    // the meter fills.
    body->setUseGravity(false);
    vehicle->addComponent<BoxCollider>()->setSize({1, 1, 2});
    control = vehicle->addComponent<playercontrol>();
    control->score = scoreText;
    control->smooth = camera;
    control->watereffect = engine.createObject("watereffect")->addComponent<AudioSource>();
    // Off, so that a playing water effect can only mean that a hazard started it.
    control->watereffect->setPlayOnAwake(false);
    control->watereffect->setClip(clip("water", 3));
  }
  void TearDown() override { constants::resetToProgramStart(); }

  // Makes a trigger cube centred on the given point; the default size of 6 reaches 3 units each
  // way, so moving the vehicle to x = 50 is clearly outside. The order of the two children
  // matters: tests read the offroad marker as child 0 and the city marker as child 1.
  GameObject* zone(const char* tag, const glm::vec3& at, float size = 6) {
    GameObject* z = tagged(engine, tag, tag);
    z->transform().setPosition(at);
    auto* box = z->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize(glm::vec3(size));
    engine.createObject("offroadmarker", z);
    engine.createObject("citymarker", z);
    return z;
  }
  // Sets the level before the director exists. All ten drop points share one object turned 45
  // degrees, so whichever level is played, the drop angle is the same.
  GameManager* director(int level) {
    constants::currentlevel = level;
    Engine::BuildScope scope(engine);
    GameManager* gm = engine.createObject("GameManager")->addComponent<GameManager>();
    gm->player = vehicle;
    GameObject* drop = engine.createObject("drop");
    drop->transform().setLocalEulerAngles({0, 45, 0});
    gm->levelsdroppoint.assign(10, drop);
    return gm;
  }
  void moveTo(const glm::vec3& p) { vehicle->transform().setPosition(p); }
  void seconds(double s) {
    // Runs 50 frames a second. Adding 0.5 rounds to the nearest frame, so a product that lands
    // just below a whole number does not lose one: 4.9 s is 245 frames.
    for (int n = static_cast<int>(s * 50 + 0.5); n > 0; --n) engine.runFrame(0.02);
  }

  // A fresh engine for each test. It creates the objects that the raw pointers below refer to, so
  // those pointers must not be used beyond the fixture's life.
  Engine engine;
  GameObject* hud;
  Image* meter;
  Text* scoreText;
  SmooothFollow* camera;
  GameObject* vehicle;
  Rigidbody* body;
  playercontrol* control;
};

TEST_F(playercontrolTest, MeterFillsAFifthPerSecondAndEmptiesOnLeaving) {
  director(4);
  zone("pickup", {0, 0, 0});
  // Just short of the five seconds a full meter takes: 4.9 / 5 = 0.98, so the pickup must not
  // complete yet.
  seconds(4.9);
  EXPECT_NEAR(meter->fillAmount(), 0.98f, 0.005f);
  moveTo({50, 0, 0});
  seconds(0.1);
  EXPECT_EQ(meter->fillAmount(), 0);
  moveTo({0, 0, 0});
  // Two seconds give 2 / 5 = 0.4 only if filling starts again from zero; a meter that kept its
  // 0.98 would have completed the pickup.
  seconds(2);
  EXPECT_NEAR(meter->fillAmount(), 0.4f, 0.005f);
  EXPECT_NE(engine.findWithTag("pickup"), nullptr);
}

TEST_F(playercontrolTest, FullMeterAtThePickupHoldsTheVehicleAndHandsTheCameraOver) {
  director(4);
  zone("pickup", {0, 0, 0});
  camera->Rotation = 180;
  // Set beforehand so that the check below sees the pickup clear it, not just a value that was
  // false all along.
  constants::droppoint = true;
  // 4.9 s and then 5.1 s bracket the moment the meter is full, which pins the completion to the
  // fifth second.
  seconds(4.9);
  EXPECT_FALSE(constants::pickupreached);
  seconds(0.2);
  EXPECT_EQ(engine.findWithTag("pickup"), nullptr);
  EXPECT_EQ(meter->fillAmount(), 0);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(constants::pickupreached);
  EXPECT_TRUE(constants::triggerenter);
  EXPECT_FALSE(constants::droppoint);
  EXPECT_FALSE(constants::ispicked);  // offroad leaves it alone
  EXPECT_EQ(camera->Rotation, 0);
  EXPECT_EQ(camera->rotationDamping, 14);
  seconds(1);  // the pickup sequence ends on the offroad damping; the vehicle stays held
  EXPECT_EQ(camera->rotationDamping, 5);
  EXPECT_TRUE(body->isKinematic());
  constants::droppoint = true;  // a passenger sat down
  // Two frames are enough for the controller to notice the flag and release the vehicle.
  seconds(0.04);
  EXPECT_FALSE(body->isKinematic());
}

TEST_F(playercontrolTest, ZoneMarkerHidesInsideAndShowsAgainOutside) {
  director(4);
  GameObject* z = zone("droppoint", {0, 0, 0});
  seconds(0.1);
  EXPECT_FALSE(z->child(0)->activeSelf());
  EXPECT_TRUE(z->child(1)->activeSelf());
  // Raised by hand while inside, so only the exit that follows can account for it being cleared.
  constants::triggerenter = true;
  moveTo({50, 0, 0});
  seconds(0.1);
  EXPECT_TRUE(z->child(0)->activeSelf());
  EXPECT_FALSE(constants::triggerenter);
}

TEST_F(playercontrolTest, LeavingAnyVolumeClearsTheFixedViewFlag) {
  // The tag has no role in the mission, which shows that the clearing depends on the exit alone
  // and not on the kind of zone.
  zone("Untagged", {0, 0, 0});
  seconds(0.1);
  constants::triggerenter = true;
  moveTo({50, 0, 0});
  seconds(0.1);
  EXPECT_FALSE(constants::triggerenter);
}

TEST_F(playercontrolTest, OffroadDropPaysStopsTheTimerAndClearsTheLevelTwoSecondsLater) {
  GameManager* gm = director(4);
  // Confirms that a sequence of the director is running first; otherwise the zero count after the
  // drop would prove nothing.
  seconds(0.1);
  EXPECT_GT(gm->runningSequences(), 0);
  zone("droppoint", {0, 0, 0});
  seconds(5.02);
  EXPECT_EQ(engine.findWithTag("droppoint"), nullptr);
  EXPECT_EQ(gm->runningSequences(), 0);
  // The drop point is turned 45 degrees and the vehicle ends a quarter turn further on: 45 + 90 =
  // 135.
  EXPECT_NEAR(vehicle->transform().localEulerAngles().y, 135, 1e-3);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(constants::triggerenter);
  EXPECT_EQ(engine.settings().getInt("reward"), 10);
  EXPECT_EQ(engine.settings().getInt("score"), 210);
  EXPECT_EQ(scoreText->text(), "$  210");
  // 1.9 s and then 2.1 s after the drop bracket the two-second delay before the level is cleared.
  seconds(1.9);
  EXPECT_TRUE(hud->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(hud->activeSelf());
  // The stored value goes up by one and does not jump to the level played: level 4 against a
  // stored 0 gives 1.
  EXPECT_EQ(engine.settings().getInt("unlocklevels"), 1);
  EXPECT_EQ(engine.audio().listenerVolume(), 0);
  EXPECT_NE(engine.findWithTag("Loading"), nullptr);
  seconds(4);
  EXPECT_EQ(engine.findWithTag("Loading"), nullptr);
  EXPECT_NE(engine.findWithTag("LevelClearMenu"), nullptr);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.1f);
  EXPECT_EQ(engine.ads().interstitialRequests(), 1);
}

TEST_F(playercontrolTest, ClearingUnlocksOnlyALevelBeyondTheUnlockedOnes) {
  struct Case {
    int level, before, after;
  };
  // Calls the clear step directly, without a drop. Level 3 with 5 already stored leaves 5, so
  // replaying an earlier level neither raises nor lowers the progress.
  for (const Case& c : {Case{5, 4, 5}, Case{3, 5, 5}, Case{1, 0, 1}, Case{10, 9, 10}}) {
    engine.settings().setInt("unlocklevels", c.before);
    constants::currentlevel = c.level;
    control->LevelClearMenu();
    EXPECT_EQ(engine.settings().getInt("unlocklevels"), c.after) << "level " << c.level;
  }
}

TEST_F(playercontrolTest, HazardsFailTheLevelOnceWhateverTheNumberOfEntries) {
  director(2);
  zone("Water", {20, 0, 0});
  zone("cliff", {40, 0, 0});
  moveTo({20, 0, 0});
  seconds(0.04);
  EXPECT_TRUE(control->watereffect->isPlaying());
  moveTo({0, 0, 0});
  seconds(0.1);
  moveTo({20, 0, 0});  // in again, then over the cliff
  seconds(0.1);
  moveTo({40, 0, 0});
  seconds(0.1);
  // About one second has passed since the first water contact (0.04 + 0.1 + 0.1 + 0.1 + 0.7 =
  // 1.04), so the HUD is hidden on the first entry's schedule, not restarted by the later ones.
  seconds(0.7);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(engine.audio().listenerVolume(), 0);
  seconds(4.5);
  EXPECT_EQ(engine.countWithTag("FailMenu"), 1u);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.1f);
  seconds(30);  // at a tenth of the speed, long enough for any second overlay
  EXPECT_EQ(engine.countWithTag("FailMenu"), 1u);
  EXPECT_EQ(engine.ads().interstitialRequests(), 1);
}

TEST_F(playercontrolTest, HazardAfterTheDropDoesNotFailAClearedLevel) {
  director(4);
  zone("droppoint", {0, 0, 0});
  zone("cliff", {40, 0, 0});
  seconds(5.1);
  // The completed drop holds the vehicle kinematic, so it is released by hand before it is put
  // over the cliff, while the clear is still pending.
  body->setKinematic(false);
  moveTo({40, 0, 0});
  seconds(7);
  EXPECT_EQ(engine.findWithTag("FailMenu"), nullptr);
  EXPECT_NE(engine.findWithTag("LevelClearMenu"), nullptr);
}

TEST_F(playercontrolTest, FailWithoutAnOffroadDirectorStillShowsTheFailOverlay) {
  // Limits the log check to messages written from here on.
  engine.log().mark();
  zone("Water", {0, 0, 0});
  seconds(5.2);
  EXPECT_TRUE(engine.log().containsSinceMark("PLAYERCONTROL: level fail without an offroad director"));
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_NE(engine.findWithTag("FailMenu"), nullptr);
}

TEST_F(playercontrolTest, CityFaresGrowByTenOrTwentyAndCountUpFromThePreviousFare) {
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  auto* city = engine.createObject("spawner")->addComponent<CountingSpawner>();
  control->rewardtext = engine.createObject("rewardtext")->addComponent<Text>();
  control->targetspanel = engine.createObject("targetspanel");
  control->collect = engine.createObject("collect");
  control->collect->setActive(false);
  control->coinsfalling = engine.createObject("coins")->addComponent<AudioSource>();
  control->coinsfalling->setPlayOnAwake(false);
  control->coinsfalling->setClip(clip("coins", 10));
  std::vector<int> paid;
  // The first fare is 50. Each later one adds 10, or 20 for the companion at index 3, which gives
  // 50, 60, 80 and 90.
  for (int pickupIndex : {0, 2, 3, 4}) {  // single, single, companion, single
    city->randpickup = pickupIndex;
    const int before = engine.settings().getInt("score");
    const int counted = control->i;
    // The handle turns false when the zone is destroyed, so the loop stops on the very frame the
    // drop completes and the counting below can be followed frame by frame. 300 frames, or 6 s, is
    // the cap if it never does.
    Handle<GameObject> drop = zone("droppoint", {0, 0, 0});
    for (int frame = 0; drop && frame < 300; ++frame) engine.runFrame(0.02);
    ASSERT_FALSE(drop);
    paid.push_back(engine.settings().getInt("score") - before);
    EXPECT_EQ(scoreText->text(), "$  " + std::to_string(engine.settings().getInt("score")));
    // one step of 5 per frame, starting from where the last count ended
    for (int expect = counted + 5; expect <= control->addedscore; expect += 5) {
      // Exactly one frame per step: the first fare takes ten frames to reach 50, and the second
      // needs only two, 55 and 60.
      engine.runFrame(0.02);
      ASSERT_EQ(control->rewardtext->text(), "Fair $" + std::to_string(expect));
    }
    EXPECT_TRUE(control->coinsfalling->isPlaying());
    // The clip lasts 10 s, so silence after about two means the sound was stopped, not that it ran
    // out.
    seconds(2.1);
    EXPECT_FALSE(control->coinsfalling->isPlaying());
    EXPECT_EQ(engine.time().timeScale(), 0);
    EXPECT_TRUE(control->collect->activeSelf());
    control->ok();
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_FALSE(control->collect->activeSelf());
    EXPECT_FALSE(control->targetspanel->activeSelf());
    seconds(2.1);
    EXPECT_EQ(engine.findWithTag("Loading"), nullptr);
    // The drop left the vehicle held; it is freed so the next round starts like the first.
    body->setKinematic(false);
  }
  EXPECT_EQ(paid, (std::vector<int>{50, 60, 80, 90}));
  EXPECT_EQ(constants::targetscompleted, 4);
  EXPECT_EQ(city->rotations, 4);
  EXPECT_EQ(engine.ads().interstitialRequests(), 4);
}

TEST_F(playercontrolTest, ACityFareOnAHugeStoredScoreStopsAtTheLimit) {
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  // Only 10 below the largest int, so adding the first fare of 50 would overflow; the score is
  // expected to settle on the maximum.
  engine.settings().setInt("score", std::numeric_limits<int>::max() - 10);
  engine.createObject("spawner")->addComponent<CountingSpawner>()->randpickup = 0;
  Handle<GameObject> drop = zone("droppoint", {0, 0, 0});
  for (int frame = 0; drop && frame < 300; ++frame) engine.runFrame(0.02);
  ASSERT_FALSE(drop);
  EXPECT_EQ(engine.settings().getInt("score"), std::numeric_limits<int>::max());
}

TEST_F(playercontrolTest, PedestrianFallsOnlyWhenHitAtTwoMetresPerSecondOrMore) {
  engine.runFrame(0.02);
  // One value on each side of the limit, with 2.0 itself counting as a fall.
  for (auto [speed, falls] : {std::pair{1.99f, false}, std::pair{2.0f, true}}) {
    GameObject* walker = tagged(engine, "walker", "pedestrian");
    auto* box = walker->addComponent<BoxCollider>();
    auto* animator = walker->addComponent<Animator>();
    body->setVelocity({speed, 0, 0});
    // The contact is built by hand and handed straight to the controller, so the speed tested is
    // exactly the one set above, with no physics step in between.
    Collision hit;
    hit.gameObject = walker;
    hit.collider = box;
    control->onCollisionEnter(hit);
    EXPECT_EQ(animator->getBool("death"), falls) << speed;
    if (!falls) {
      engine.destroy(walker);
      continue;
    }
    // The hit itself reshapes the collider and adds the Rigidbody; the walker was created without
    // one.
    EXPECT_EQ(box->size(), glm::vec3(0.34f, 0.36f, 2.08f));
    ASSERT_NE(walker->getComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(walker->getComponent<Rigidbody>()->mass(), 1000);
    Handle<GameObject> gone(walker);
    // Stops the vehicle so it does not drift during the wait for the removal.
    body->setVelocity({0, 0, 0});
    seconds(2.4);
    EXPECT_FALSE(gone);
  }
}

// Through the physics: the step that brings the contact stops the vehicle against the body, so the
// hit must count the speed the vehicle came in at.
TEST_F(playercontrolTest, PedestrianMetAtSpeedFallsThoughThePhysicsStepStoppedTheVehicle) {
  engine.runFrame(0.02);
  GameObject* walker = tagged(engine, "walker", "pedestrian");
  walker->transform().setPosition({0, 0, 4});
  walker->addComponent<BoxCollider>()->setSize({0.6f, 1.8f, 0.4f});
  auto* animator = walker->addComponent<Animator>();
  Handle<GameObject> struck(walker);
  body->setVelocity({0, 0, 8});
  // The gap is 4 - 0.2 - 1 = 2.8 units and the vehicle covers 8 * 0.02 = 0.16 a frame, so contact
  // comes after about 18 frames, well within the 50 allowed.
  for (int n = 0; n < 50 && !animator->getBool("death"); ++n) engine.runFrame(0.02);
  EXPECT_TRUE(animator->getBool("death"))
      << "vehicle speed after the contact " << glm::length(body->velocity());
  seconds(2.4);
  EXPECT_FALSE(struck);
}

TEST_F(playercontrolTest, SecondPedestrianHitBeforeTheFirstIsGoneRemovesBoth) {
  engine.runFrame(0.02);
  std::vector<Handle<GameObject>> struck;
  for (int n = 0; n < 2; ++n) {
    GameObject* walker = tagged(engine, "walker", "pedestrian");
    Collision hit;
    hit.gameObject = walker;
    hit.collider = walker->addComponent<BoxCollider>();
    walker->addComponent<Animator>();
    body->setVelocity({5, 0, 0});
    control->onCollisionEnter(hit);
    struck.emplace_back(walker);
    body->setVelocity({0, 0, 0});
    // One second between the hits puts the second one inside the removal delay of the first.
    seconds(1);
  }
  // The field names only the latest victim, so removal of the first cannot rely on it.
  EXPECT_EQ(control->otherr.get(), struck[1].get());
  // Now 2.5 s after the first hit and 1.5 s after the second, so only the first may be gone.
  seconds(0.5);
  EXPECT_FALSE(struck[0]) << "the first pedestrian is removed on its own time";
  EXPECT_TRUE(struck[1]);
  seconds(1);
  EXPECT_FALSE(struck[1]);
}

TEST_F(playercontrolTest, WaterInTheCityHidesTheCityHudAndFailsTheRunOnce) {
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  auto* city = engine.createObject("spawner")->addComponent<CountingSpawner>();
  // In the city the HUD to hide is the one the spawner refers to; no offroad director exists here.
  city->hudmenu = hud;
  zone("Water", {0, 0, 0});
  seconds(1.2);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(engine.audio().listenerVolume(), 0);
  EXPECT_TRUE(city->runEnded());
  // The run has ended: a drop zone reached afterwards pays nothing.
  const int before = engine.settings().getInt("score");
  zone("droppoint", {0, 0, 0});
  // Longer than the five seconds a drop needs, so an unpaid drop is due to the ended run and not
  // to a meter still filling.
  seconds(6);
  EXPECT_EQ(engine.settings().getInt("score"), before);
  EXPECT_EQ(engine.countWithTag("FailMenu"), 1u);
}

// After a fail has ended the run the drop pays nothing, and the meter empties as a completed drop
// empties it instead of standing full behind the fail overlay.
TEST_F(playercontrolTest, MeterEmptiesAtADropZoneReachedAfterTheRunEnded) {
  for (const int mode : {SettingsKeys::kOffroadMode, SettingsKeys::kCityMode}) {
    engine.settings().setInt(SettingsKeys::Mode, mode);
    if (mode == SettingsKeys::kCityMode) {
      // Claiming the end directly puts the run in its ended state without playing a fail sequence
      // first. The assertion makes sure that the claim was granted.
      ASSERT_TRUE(engine.createObject("spawner")->addComponent<CountingSpawner>()->claimRunEnd());
    } else {
      ASSERT_TRUE(director(4)->claimLevelEnd());
      seconds(0.1);
    }
    // Each mode's zone on its own ground, away from the pickup zone the offroad director makes.
    const glm::vec3 at{100.0f * static_cast<float>(mode), 0, 0};
    moveTo(at);
    meter->setFillAmount(0);
    Handle<GameObject> drop(zone("droppoint", at));
    seconds(4.9);
    EXPECT_GT(meter->fillAmount(), 0.95f) << "mode " << mode;
    seconds(0.2);
    EXPECT_TRUE(drop) << "mode " << mode;
    // Not compared with exactly zero: the zone still stands and the vehicle is still in it, so the
    // meter may already have begun to fill again.
    EXPECT_LT(meter->fillAmount(), 0.1f) << "mode " << mode;
    EXPECT_EQ(engine.settings().getInt("score"), 0) << "mode " << mode;
  }
}

}  // namespace
}  // namespace fm
