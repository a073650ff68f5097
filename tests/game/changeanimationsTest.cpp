// The first passenger: boarding, the drop point it creates on a single pickup, being seated and
// pinned to seat 1, the leaving timeline, both modes, and what it does when scene pieces are missing.
#include "passengers/changeanimations.h"

#include "PassengerScene.h"

namespace fm {
namespace passengertest {
namespace {

constexpr double kFrame = PassengerScene::kFrame;

TEST(changeanimations, SinglePickupCreatesOneDropPointAlignsOnceAndSeatsAfter3_3Seconds) {
  PassengerScene s(4, SettingsKeys::kOffroadMode, Director::Offroad);
  s.addFirst();
  s.frame();
  EXPECT_TRUE(s.first->once);
  s.completePickup();
  s.frame();
  // All in the frame the meter completed: aligned, walking the path, drop point made, flag cleared.
  EXPECT_EQ(s.engine.countWithTag("droppoint"), 1u);
  EXPECT_FALSE(constants::pickupreached);
  EXPECT_FALSE(s.first->once);
  EXPECT_EQ(s.first->spline1->path(), s.path);
  EXPECT_EQ(s.restartsOf(s.first->spline1.get()), 1);
  EXPECT_TRUE(sameRotation(s.vehicle->transform().localRotation(),
                           quatFromEuler({0, PassengerScene::pickupYaw(4) - 90, 0})));

  // Later frames leave the vehicle's heading alone.
  s.vehicle->transform().setLocalEulerAngles({0, 5, 0});
  const double walking = s.secondsUntil([&] { return s.animatorOf(*s.first).getBool("walk"); });
  EXPECT_NEAR(walking, 0.1, 1.5 * kFrame);
  EXPECT_FALSE(constants::droppoint);
  const double seated = s.secondsUntil([&] { return s.first->sit1; });
  EXPECT_NEAR(walking + seated, 3.3, 1.5 * kFrame);
  EXPECT_TRUE(constants::droppoint);
  EXPECT_EQ(s.first->transform().parent(), &s.vehicle->transform());
  const Animator& a = s.animatorOf(*s.first);
  EXPECT_TRUE(a.getBool("sit"));
  EXPECT_FALSE(a.getBool("walk"));
  EXPECT_FALSE(a.getBool("movesit"));
  EXPECT_TRUE(sameRotation(s.vehicle->transform().localRotation(), quatFromEuler({0, 5, 0})));
  EXPECT_EQ(s.engine.countWithTag("droppoint"), 1u);
  EXPECT_EQ(s.restartsOf(s.first->spline1.get()), 1);
  EXPECT_EQ(s.linesContaining("PASSENGER"), 0u);
}

TEST(changeanimations, SeatedPassengerIsPinnedToSeat1WithTheModesHeading) {
  struct Case {
    int mode;
    glm::vec3 euler;  // expected local Euler angles while seated
  };
  // Offroad: seat 1's heading; city: the sitting pose's (-19, 361, 0.03).
  for (const Case& c :
       {Case{SettingsKeys::kOffroadMode, {0, 180, 0}}, Case{SettingsKeys::kCityMode, {-19, 361, 0.03f}}}) {
    SCOPED_TRACE(c.mode);
    PassengerScene s(2, c.mode, c.mode == SettingsKeys::kCityMode ? Director::City : Director::Offroad);
    s.addFirst();
    s.frame();
    s.completePickup();
    ASSERT_GT(s.secondsUntil([&] { return s.first->sit1; }), 0);
    // Wherever the path mover or anything else puts it, the next frame puts it back on the seat.
    s.seat1->transform().setLocalPosition({0.5f, 1.1f, -0.2f});
    s.first->transform().setLocalPosition({9, 9, 9});
    s.frame();
    EXPECT_EQ(s.first->transform().localPosition(), glm::vec3(0.5f, 1.1f, -0.2f));
    EXPECT_TRUE(sameRotation(s.first->transform().localRotation(), quatFromEuler(c.euler)));
  }
}

TEST(changeanimations, OffroadCompanionPickupLeavesTheDropPointToTheCompanion) {
  PassengerScene s(1, SettingsKeys::kOffroadMode, Director::Offroad);
  s.addFirst();
  s.frame();
  s.completePickup();
  // Without the companion nothing clears the flag: every frame aligns the vehicle and restarts the
  // walk, and no drop point is made.
  for (int i = 0; i < 30; ++i) {
    s.vehicle->transform().setLocalEulerAngles({0, 5, 0});
    s.frame();
    ASSERT_TRUE(sameRotation(s.vehicle->transform().localRotation(),
                             quatFromEuler({0, PassengerScene::pickupYaw(1) - 90, 0})));
  }
  EXPECT_TRUE(constants::pickupreached);
  EXPECT_TRUE(s.first->once);
  EXPECT_EQ(s.engine.countWithTag("droppoint"), 0u);
  EXPECT_EQ(s.restartsOf(s.first->spline1.get()), 30);
  EXPECT_EQ(s.first->spline2, nullptr);
}

TEST(changeanimations, CityPickupsAlignThroughTheCityDirectorAndLogTheIndex) {
  struct Case {
    int randpickup;
    bool companion;
  };
  for (const Case& c : {Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(c.randpickup);
    PassengerScene s(1, SettingsKeys::kCityMode, Director::City);
    s.city->randpickup = c.randpickup;
    s.addFirst();
    PathMover* second = s.addMover(s.engine.createObject("companionmover"));
    s.first->spline2 = second;
    s.frame();
    s.completePickup();
    s.run(0.5);
    // Single: the drop point at once, the flag cleared, one alignment. Companion: this passenger
    // never clears the flag, so 30 frames aligned and 30 sequences started, and the 12 started in
    // the first 0.2 s have given spline2 the path after their 0.3 s wait.
    EXPECT_EQ(s.city->calls.Dropoint, c.companion ? 0 : 1);
    EXPECT_EQ(constants::pickupreached, c.companion);
    EXPECT_EQ(s.city->calls.Rotateplayerpickup, c.companion ? 30 : 1);
    const int spline2Walks = s.restartsOf(second);
    EXPECT_NEAR(spline2Walks, c.companion ? 12 : 0, 1);
    const std::string index = "spawner.instance.randpickup" + std::to_string(c.randpickup);
    EXPECT_EQ(s.linesContaining("debug: " + index),
              c.companion ? static_cast<std::size_t>(spline2Walks) : 1u);
    EXPECT_EQ(s.linesContaining("debug: spawner.instance.randpickup0000" + std::to_string(c.randpickup)),
              c.companion ? 0u : 1u);
  }
}

// From dropoint(): 0.1 s indicator on, damping 14; 0.3 s indicator off, beside the vehicle at the
// mode's alighting spot and walking; 2.8 s damping 1, removed, getlocations off, droppoint on.
TEST(changeanimations, LeavingFollowsItsTimelineInBothModesAndScalesWithTime) {
  struct Case {
    int mode;
    float timeScale;
  };
  for (const Case& c : {Case{SettingsKeys::kOffroadMode, 1}, Case{SettingsKeys::kCityMode, 1},
                        Case{SettingsKeys::kOffroadMode, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " time scale " << c.timeScale);
    const bool cityMode = c.mode == SettingsKeys::kCityMode;
    PassengerScene s(2, c.mode, cityMode ? Director::City : Director::Offroad);
    s.addFirst();
    s.frame();
    s.completePickup();
    ASSERT_GT(s.secondsUntil([&] { return s.first->sit1; }), 0);
    constants::getlocations = true;
    constants::droppoint = false;
    s.camera->rotationDamping = 5;
    s.engine.setTimeScale(c.timeScale);
    auto indicatorOn = [&] { return cityMode ? s.city->calls.Enablepickupimage > 0 : s.image->enabled(); };
    Handle<GameObject> passenger = &s.first->gameObject();
    const double tolerance = 1.5 * kFrame * c.timeScale;

    s.first->dropoint();
    const double on = s.secondsUntil(indicatorOn);
    EXPECT_NEAR(on, 0.1, tolerance);
    EXPECT_EQ(s.camera->rotationDamping, 14);
    EXPECT_TRUE(s.first->sit1);
    const double off = s.secondsUntil([&] { return !s.first->sit1; });
    EXPECT_NEAR(on + off, 0.3, tolerance);
    if (cityMode)
      EXPECT_EQ(s.city->calls.Disablepickupimage, 1);
    else
      EXPECT_FALSE(s.image->enabled());
    EXPECT_EQ(s.first->transform().localPosition(),
              (cityMode ? s.citySpot : s.offroadSpot)->transform().localPosition());
    EXPECT_TRUE(sameRotation(s.first->transform().localRotation(), quatFromEuler({0, -90, 0})));
    EXPECT_EQ(s.first->transform().parent(), &s.vehicle->transform());
    const Animator& a = s.animatorOf(*s.first);
    EXPECT_TRUE(a.getBool("walk"));
    EXPECT_FALSE(a.getBool("sit"));
    EXPECT_FALSE(constants::droppoint);
    const double gone = s.secondsUntil([&] { return !passenger; });
    EXPECT_NEAR(on + off + gone, 2.8, tolerance);
    EXPECT_EQ(s.camera->rotationDamping, 1);
    EXPECT_FALSE(constants::getlocations);
    EXPECT_TRUE(constants::droppoint);
  }
}

TEST(changeanimations, LeavingHoldsWhileTheGameIsFrozen) {
  PassengerScene s(2, SettingsKeys::kCityMode, Director::City);
  s.addFirst();
  s.frame();
  s.first->dropoint();
  s.engine.setTimeScale(0);
  for (int i = 0; i < 600; ++i) s.frame();
  EXPECT_EQ(s.city->calls.Enablepickupimage, 0);
  EXPECT_EQ(s.engine.countWithTag("person1"), 1u);
  s.engine.setTimeScale(1);
  s.run(3);
  EXPECT_EQ(s.engine.countWithTag("person1"), 0u);
}

TEST(changeanimations, SequencesNoCodeStartsSeatAsWritten) {
  PassengerScene s(2, SettingsKeys::kOffroadMode, Director::Offroad);
  s.addFirst();
  // A second first-passenger component on an object tagged "pickup2", the one walk2 boards.
  GameObject* tagged2 = tagged(s.engine, "changed", "pickup2");
  tagged2->addComponent<Animator>();
  auto* other = tagged2->addComponent<changeanimations>();
  s.frame();

  // stopandsit: seated after 0.7 s where it stands, not made a child of the vehicle.
  s.first->startSequence("stopandsit");
  EXPECT_NEAR(s.secondsUntil([&] { return s.first->sit1; }), 0.7, 1.5 * kFrame);
  EXPECT_TRUE(constants::droppoint);
  EXPECT_TRUE(s.animatorOf(*s.first).getBool("sit"));
  EXPECT_EQ(s.first->transform().parent(), nullptr);

  // walk2: on "pickup2" walking at 0.3 s and seated 3.2 s later; on "person1" nothing.
  s.first->startSequence("walk2");
  other->startSequence("walk2");
  const double walking = s.secondsUntil([&] { return s.animatorOf(*other).getBool("walk"); });
  EXPECT_NEAR(walking, 0.3, 1.5 * kFrame);
  EXPECT_NEAR(walking + s.secondsUntil([&] { return other->sit1; }), 3.5, 1.5 * kFrame);
  EXPECT_FALSE(s.animatorOf(*s.first).getBool("walk"));
  EXPECT_EQ(s.first->transform().parent(), nullptr);
}

// Broken scenes: each missing piece is named in a warning, the step that needs it is skipped, and
// the boarding still ends with the vehicle released and the passenger gone.
TEST(changeanimations, MissingDirectorOrCameraIsWarnedAndSkipped) {
  struct Case {
    const char* what;
    int level;
    int mode;
    const char* warning;
  };
  // A level outside 1..10 that reaches a scene without director is a single pickup.
  for (const Case& c :
       {Case{"offroad without GameManager", 2, SettingsKeys::kOffroadMode, "no offroad director"},
        Case{"level 11 without GameManager", 11, SettingsKeys::kOffroadMode, "no offroad director"},
        Case{"city without spawner", 2, SettingsKeys::kCityMode, "no city director"}}) {
    SCOPED_TRACE(c.what);
    PassengerScene s(c.level, c.mode, Director::None);
    s.addFirst()->smooth = nullptr;
    s.frame();
    s.completePickup();
    s.frame();
    EXPECT_FALSE(constants::pickupreached);
    EXPECT_GT(s.linesContaining(c.warning), 0u);
    ASSERT_GT(s.secondsUntil([&] { return s.first->sit1; }), 0);
    EXPECT_TRUE(constants::droppoint);
    constants::droppoint = false;
    s.first->dropoint();
    s.run(3);
    EXPECT_EQ(s.engine.countWithTag("person1"), 0u);
    EXPECT_TRUE(constants::droppoint);
    EXPECT_GT(s.linesContaining("smooth is not set"), 0u);
  }
}

TEST(changeanimations, VehicleWithoutItsChildLayoutIsWarnedNotFollowed) {
  PassengerScene s(2, SettingsKeys::kOffroadMode, Director::Offroad);
  s.vehicle->setTag("Untagged");
  GameObject* bare = tagged(s.engine, "bare", "Player");
  s.addFirst();
  s.frame();
  EXPECT_GT(s.linesContaining("has no child 1"), 0u);
  s.completePickup();
  s.frame();
  EXPECT_GT(s.linesContaining("has no child 0"), 0u);
  EXPECT_EQ(s.first->spline1->path(), nullptr);
  ASSERT_GT(s.secondsUntil([&] { return s.first->sit1; }), 0);
  EXPECT_EQ(s.first->transform().parent(), &bare->transform());
  constants::droppoint = false;
  s.first->dropoint();
  s.run(3);
  EXPECT_GT(s.linesContaining("has no child 3"), 0u);
  EXPECT_TRUE(constants::droppoint);
}

TEST(changeanimations, ModeThatIsNeitherCityNorOffroadIsWarnedOnce) {
  PassengerScene s(2, 0, Director::Offroad);
  s.addFirst();
  s.frame();
  s.completePickup();
  s.run(1);
  // As the game has it, no drop point comes and the boarding never ends; the log says why, once.
  EXPECT_TRUE(constants::pickupreached);
  EXPECT_EQ(s.engine.countWithTag("droppoint"), 0u);
  EXPECT_EQ(s.linesContaining("neither city (1) nor offroad (2)"), 1u);
}

TEST(changeanimations, InstanceIsTheLatestCreatedAndFieldsAreReadable) {
  PassengerScene s(2, SettingsKeys::kOffroadMode, Director::Offroad);
  changeanimations* earlier = s.addFirst();
  s.addFirst();
  EXPECT_EQ(changeanimations::instance.get(), s.first);
  EXPECT_NE(earlier, s.first);
  s.frame();
  FieldList fields;
  s.first->describe(fields);
  const nlohmann::json& v = fields.values();
  EXPECT_EQ(v["pos1"], "seat1");
  EXPECT_EQ(v["pos2"], "seat2");
  EXPECT_EQ(v["player"], "qingchi");
  EXPECT_EQ(v["once"], true);
  EXPECT_EQ(v["sit1"], false);
}

}  // namespace
}  // namespace passengertest
}  // namespace fm
