// The companion passenger: the drop point it creates 0.3 s into a companion pickup, its walk that
// restarts once per waiting sequence, seat 2, the leaving timeline, and city mode's log lines.
#include "passengers/changeanimationsother.h"

#include "PassengerScene.h"

namespace fm {
namespace passengertest {
namespace {

// Conditions are only seen at frame boundaries, so the timing checks allow about a frame and a
// half of lateness.
constexpr double kFrame = PassengerScene::kFrame;

TEST(changeanimationsother, OffroadCompanionPickupMakesOneDropPointAfter0_3SecondsAndSeatsBoth) {
  PassengerScene s(1, SettingsKeys::kOffroadMode, Director::Offroad);
  s.addFirst();
  s.addCompanion();
  s.frame();
  s.completePickup();
  // The time is counted from the completed pickup, and the companion's 0.3 s wait has to run out
  // before the tagged object exists.
  const double created = s.secondsUntil([&] { return s.engine.countWithTag("droppoint") > 0; });
  EXPECT_NEAR(created, 0.3, 1.5 * kFrame);
  EXPECT_FALSE(constants::pickupreached);
  EXPECT_FALSE(s.companion->once);
  // The companion cleared the flag here, so the first passenger never reached the step that resets
  // its own once, as it does on a single pickup.
  EXPECT_TRUE(s.first->once);
  // Until then the first passenger restarted its walk every frame; the companion's walk starts now.
  const int framesWaiting = s.restartsOf(s.first->spline1.get());
  // 0.3 s at about 60 frames a second is 18 frames, each with one restart; the margin of 1 covers
  // the frame in which the flag falls.
  EXPECT_NEAR(framesWaiting, 18, 1);
  EXPECT_EQ(s.restartsOf(s.companion->spline2.get()), 1);
  EXPECT_EQ(s.companion->spline2->path(), s.path);

  // The sequences that were still waiting each restart the companion's walk, and make nothing more.
  s.run(0.5);
  // Each frame that saw the flag started one sequence, so 18 waiting frames give 18 walks in the
  // end, the one counted above included. 0.5 s outlasts the 0.3 s wait of the last one started.
  EXPECT_EQ(s.restartsOf(s.companion->spline2.get()), framesWaiting);
  EXPECT_EQ(s.restartsOf(s.first->spline1.get()), framesWaiting);
  EXPECT_EQ(s.engine.countWithTag("droppoint"), 1u);

  // Seated 3.5 s after the walk began (the first passenger at 3.3 s), pinned to seat 2.
  const double seated = s.secondsUntil([&] { return s.companion->sit1; });
  // The three spans add up from the completed pickup: 0.3 + 0.5 + about 2.7 = 3.5 s.
  EXPECT_NEAR(created + 0.5 + seated, 3.5, 2 * kFrame);
  EXPECT_TRUE(s.first->sit1);
  EXPECT_EQ(s.companion->transform().parent(), &s.vehicle->transform());
  // Moved well off the seat first, so that only the per-frame pinning can explain the match below.
  s.companion->transform().setLocalPosition({7, 7, 7});
  s.frame();
  EXPECT_EQ(s.companion->transform().localPosition(), s.seat2->transform().localPosition());
  EXPECT_TRUE(sameRotation(s.companion->transform().localRotation(), s.seat2->transform().localRotation()));
  EXPECT_EQ(s.engine.countWithTag("droppoint"), 1u);
  EXPECT_EQ(s.linesContaining("PASSENGER"), 0u);
}

TEST(changeanimationsother, OffroadCompanionNeverAlignsTheVehicle) {
  PassengerScene s(3, SettingsKeys::kOffroadMode, Director::Offroad);
  s.addCompanion();
  s.frame();
  // 5 degrees serves as a marker: an alignment to the pickup would overwrite it.
  s.vehicle->transform().setLocalEulerAngles({0, 5, 0});
  s.completePickup();
  // Ten frames are about 0.17 s, less than the 0.3 s wait, so the flag is still up in each of
  // them.
  for (int i = 0; i < 10; ++i) s.frame();
  EXPECT_TRUE(sameRotation(s.vehicle->transform().localRotation(), quatFromEuler({0, 5, 0})));
  EXPECT_EQ(s.linesContaining("PASSENGER"), 0u);
}

TEST(changeanimationsother, OnlyCompanionLevelsAndPickupsMakeItWalkTheBoardingPath) {
  struct Case {
    int mode;
    // The level in offroad cases, the director's randpickup in city cases.
    int levelOrPickup;
    bool companion;
  };
  const Case cases[] = {{SettingsKeys::kOffroadMode, 1, true}, {SettingsKeys::kOffroadMode, 2, false},
                        {SettingsKeys::kOffroadMode, 7, true}, {SettingsKeys::kOffroadMode, 10, false},
                        {SettingsKeys::kCityMode, 5, true},    {SettingsKeys::kCityMode, 0, false},
                        {SettingsKeys::kCityMode, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level/pickup " << c.levelOrPickup);
    const bool cityMode = c.mode == SettingsKeys::kCityMode;
    // City cases run at level 1, which is a companion level offroad, so pickups 0 and 8 also show
    // that the level does not decide in city mode.
    PassengerScene s(cityMode ? 1 : c.levelOrPickup, c.mode, cityMode ? Director::City : Director::Offroad);
    if (cityMode) s.city->randpickup = c.levelOrPickup;
    s.addCompanion();
    s.frame();
    s.completePickup();
    s.frame();
    // On other pickups the flag is the first passenger's to clear; take it away after one frame.
    if (!c.companion) constants::pickupreached = false;
    // Longer than the 0.3 s wait, so a sequence started in the first frame has had time to begin
    // the walk.
    s.run(1);
    EXPECT_EQ(s.restartsOf(s.companion->spline2.get()) > 0, c.companion);
    EXPECT_EQ(!s.companion->once, c.companion);
    // In city mode the drop point is a call on the director, offroad it is a tagged object in the
    // scene, so each is counted its own way.
    if (cityMode)
      EXPECT_EQ(s.city->calls.Dropoint, c.companion ? 1 : 0);
    else
      EXPECT_EQ(s.engine.countWithTag("droppoint"), c.companion ? 1u : 0u);
  }
}

TEST(changeanimationsother, CitySplinemoveLogsTheIndexTwiceBeforeWaitingAndAlwaysEndsWithSplinemove) {
  PassengerScene s(1, SettingsKeys::kCityMode, Director::City);
  s.city->randpickup = 3;
  s.addCompanion();
  s.frame();
  s.completePickup();
  s.frame();
  // The first sequence: two index lines at once, nothing more until its 0.3 s are up.
  EXPECT_EQ(s.linesContaining("debug: spawner.instance.randpickup3"), 2u);
  EXPECT_EQ(s.linesContaining("debug: splinemove"), 0u);
  EXPECT_EQ(s.city->calls.Rotateplayerpickup, 1);
  const double cleared = s.secondsUntil([&] { return !constants::pickupreached; });
  // One frame already ran before this measurement began, so it is added back: about 0.283 + 0.017
  // = 0.3 s.
  EXPECT_NEAR(cleared + kFrame, 0.3, 1.5 * kFrame);
  EXPECT_EQ(s.city->calls.Dropoint, 1);
  s.run(0.5);
  // The vehicle is aligned once per started sequence, which makes this call count the number of
  // sequences. With 18 started, the log holds 36 index lines and 18 splinemove lines, but the drop
  // point is still made once.
  const std::size_t started = static_cast<std::size_t>(s.city->calls.Rotateplayerpickup);
  EXPECT_NEAR(static_cast<double>(started), 18, 1);
  EXPECT_EQ(s.linesContaining("debug: spawner.instance.randpickup3"), 2 * started);
  EXPECT_EQ(s.linesContaining("debug: splinemove"), started);
  EXPECT_EQ(s.city->calls.Dropoint, 1);
}

// From dropoint(): 0.7 s beside the vehicle and walking; 3.6 s removed. No indicator, no camera,
// no shared flag.
TEST(changeanimationsother, LeavingFollowsItsTimelineAndTouchesNoSharedState) {
  for (int mode : {SettingsKeys::kOffroadMode, SettingsKeys::kCityMode}) {
    SCOPED_TRACE(mode);
    const bool cityMode = mode == SettingsKeys::kCityMode;
    PassengerScene s(1, mode, cityMode ? Director::City : Director::Offroad);
    if (cityMode) s.city->randpickup = 1;
    s.addCompanion();
    s.frame();
    s.completePickup();
    ASSERT_GT(s.secondsUntil([&] { return s.companion->sit1; }), 0);
    // These three values are the opposite of what the first passenger's leaving writes (droppoint
    // on, getlocations off, damping 14 and then 1), so a stray write would show below.
    constants::droppoint = false;
    constants::getlocations = true;
    s.camera->rotationDamping = 5;
    const bool imageBefore = s.image->enabled();
    // A handle tests false once its object is destroyed, so the removal can be awaited without
    // touching a dead pointer.
    Handle<GameObject> passenger = &s.companion->gameObject();

    s.companion->dropoint();
    const double off = s.secondsUntil([&] { return !s.companion->sit1; });
    EXPECT_NEAR(off, 0.7, 1.5 * kFrame);
    EXPECT_EQ(s.companion->transform().localPosition(),
              (cityMode ? s.citySpot : s.offroadSpot)->transform().localPosition());
    EXPECT_TRUE(sameRotation(s.companion->transform().localRotation(), quatFromEuler({0, -90, 0})));
    EXPECT_TRUE(s.animatorOf(*s.companion).getBool("walk"));
    EXPECT_FALSE(s.animatorOf(*s.companion).getBool("sit"));
    const double gone = s.secondsUntil([&] { return !passenger; });
    // Removal is timed from dropoint(), not from standing up: 0.7 + 2.9 = 3.6 s.
    EXPECT_NEAR(off + gone, 3.6, 1.5 * kFrame);
    EXPECT_FALSE(constants::droppoint);
    EXPECT_TRUE(constants::getlocations);
    EXPECT_EQ(s.camera->rotationDamping, 5);
    EXPECT_EQ(s.image->enabled(), imageBefore);
    if (cityMode) {
      EXPECT_EQ(s.city->calls.Enablepickupimage + s.city->calls.Disablepickupimage, 0);
    }
  }
}

TEST(changeanimationsother, StopandsitSeatsAfter0_7SecondsWhereItStands) {
  PassengerScene s(1, SettingsKeys::kOffroadMode, Director::Offroad);
  s.addCompanion();
  s.frame();
  s.companion->startSequence("stopandsit");
  EXPECT_NEAR(s.secondsUntil([&] { return s.companion->sit1; }), 0.7, 1.5 * kFrame);
  // Being seated raises this flag even when no walk came before it.
  EXPECT_TRUE(constants::droppoint);
  EXPECT_EQ(s.companion->transform().parent(), nullptr);
  // Unlike the first passenger, the companion has no walk2 sequence that could be started by name.
  EXPECT_FALSE(s.companion->names().findSequence("walk2"));
}

TEST(changeanimationsother, OffroadCompanionWithoutDirectorStillClearsTheFlagAndBoards) {
  PassengerScene s(5, SettingsKeys::kOffroadMode, Director::None);
  s.addCompanion();
  s.frame();
  s.completePickup();
  // Outlasts the 0.3 s wait after which the companion clears the flag, a step that must not depend
  // on the director.
  s.run(0.5);
  EXPECT_FALSE(constants::pickupreached);
  EXPECT_GT(s.linesContaining("no offroad director"), 0u);
  ASSERT_GT(s.secondsUntil([&] { return s.companion->sit1; }), 0);
  EXPECT_TRUE(constants::droppoint);
}

}  // namespace
}  // namespace passengertest
}  // namespace fm
