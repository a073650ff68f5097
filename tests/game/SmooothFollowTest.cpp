// The chase camera: front view on reverse, damped yaw and height, and the handover to the fixed view.
#include "vehicle/SmooothFollow.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "state/constants.h"
#include "vehicle/disablesmoothfollow.h"

namespace fm {
namespace {

// Checks the chase camera and the fixed view, two components on one camera object that take turns
// through constants::triggerenter. The chase view starts enabled and the fixed view disabled; each
// one's lateUpdate reads the flag and switches over to the other. The tests call lateUpdate and
// follow directly and run no engine frames, so each step happens exactly when asked. The chase
// camera is given the vehicle's body but no target, which it looks up by the Player tag. The
// static flags are reset around each test.
class SmooothFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    vehicle = engine.createObject("qingchi");
    vehicle->setTag("Player");
    body = vehicle->addComponent<Rigidbody>();
    body->setUseGravity(false);
    camera = engine.createObject("Camera");
    follow = camera->addComponent<SmooothFollow>();
    fixedView = camera->addComponent<disablesmoothfollow>();
    fixedView->setEnabled(false);
    fixedView->target = vehicle;
    point = engine.createObject("point");
    point->transform().setPosition({4, 3, 4});
    fixedView->point = point;
    follow->rb = body;
  }
  void TearDown() override { constants::resetToProgramStart(); }

  Engine engine;
  GameObject* vehicle;
  Rigidbody* body;
  GameObject* camera;
  SmooothFollow* follow;
  disablesmoothfollow* fixedView;
  GameObject* point;
};

TEST_F(SmooothFollowTest, ReverseFromStandstillSwingsToTheFrontAndForwardDrivingBack) {
  struct Case {
    float rotation, speed;
    bool reverse, boarding;
    float expected;
  };
  // The swing to 180 needs a speed below 0.01, and the swing back to 0 a speed strictly above 1.
  // The cases sit on both sides of each limit, so that moving either one or changing its
  // comparison is noticed.
  const Case cases[] = {
      {0, 0, true, false, 180},        // reverse while stopped
      {0, 0.0099f, true, false, 180},  // still a standstill
      {0, 0.01f, true, false, 0},      // already moving: no swing
      {0, 0, true, true, 0},           // never while a passenger boards
      {0, 0, false, false, 0},
      {180, 1.01f, false, false, 0},  // forward past 1 brings it back
      {180, 1.0f, false, false, 180},
      {180, 6, true, false, 180},  // reversing at any speed keeps the front view
      {90, 0, true, false, 90},    // other offsets are left alone
      {90, 6, false, false, 90},
  };
  // The same camera serves all cases, so each sets every input again, Rotation included.
  for (const Case& c : cases) {
    follow->Rotation = c.rotation;
    body->setVelocity({c.speed, 0, 0});
    constants::reverse = c.reverse;
    constants::pickupreached = c.boarding;
    follow->lateUpdate();
    // Exact comparison works because Rotation switches between whole values; the damping applies
    // to the camera's yaw, not to this offset.
    EXPECT_EQ(follow->Rotation, c.expected)
        << c.rotation << " at " << c.speed << " reverse " << c.reverse << " boarding " << c.boarding;
  }
}

TEST_F(SmooothFollowTest, YawAndHeightCloseTheirFractionOfTheGapTheShortWayRound) {
  Transform& cam = camera->transform();
  follow->distance = 6;
  follow->height = 2;
  follow->rotationDamping = 5;
  follow->heightDamping = 2;
  cam.setPosition({0, 0, -6});
  cam.setEulerAngles({0, 0, 0});
  // The fraction closed is damping times the time step: 5 * 0.02 = 0.1 takes the yaw from 0 to 9,
  // and 2 * 0.02 = 0.04 lifts the height from 0 to 0.08.
  follow->follow(cam, {0, 0, 0}, 90, 0.02f);  // 10% of 90 degrees, 4% of 2 m
  EXPECT_NEAR(cam.eulerAngles().y, 9, 1e-3);
  EXPECT_NEAR(cam.position().y, 0.08f, 1e-4);
  // The distance is kept in the horizontal plane, so height is left out before measuring it.
  const glm::vec3 flat(cam.position().x, 0, cam.position().z);
  EXPECT_NEAR(glm::length(flat), 6, 1e-3);

  cam.setPosition({0, 0, -6});
  cam.setEulerAngles({0, 350, 0});
  follow->rotationDamping = 50;  // fraction clamped to 1: lands on the wanted yaw, via 0
  follow->follow(cam, {0, 0, 0}, 10, 0.02f);
  EXPECT_NEAR(deltaAngle(cam.eulerAngles().y, 10), 0, 1e-2);
}

TEST_F(SmooothFollowTest, ZeroDampingOrFrozenTimeHoldsYawAndHeight) {
  Transform& cam = camera->transform();
  cam.setPosition({0, 1, -10});
  follow->rotationDamping = 0;
  follow->heightDamping = 0;
  // Zero damping closes none of the gap, although the wanted yaw is 120 degrees away.
  follow->follow(cam, {0, 0, 0}, 120, 0.02f);
  EXPECT_NEAR(cam.eulerAngles().y, 0, 1e-3);
  EXPECT_NEAR(cam.position().y, 1, 1e-5);
  follow->rotationDamping = 14;
  follow->heightDamping = 14;
  follow->follow(cam, {0, 0, 0}, 120, 0.0f);  // time scale 0
  EXPECT_NEAR(cam.eulerAngles().y, 0, 1e-3);
  EXPECT_NEAR(cam.position().y, 1, 1e-5);
}

TEST_F(SmooothFollowTest, TargetIsFoundByTagWhileMissing) {
  follow->lateUpdate();
  EXPECT_EQ(follow->target.get(), vehicle);
}

TEST_F(SmooothFollowTest, HandsOverToTheFixedViewAndBackWithTheFlag) {
  constants::triggerenter = true;
  follow->lateUpdate();
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(fixedView->enabled());
  fixedView->lateUpdate();
  EXPECT_EQ(camera->transform().position(), point->transform().position());
  // The vehicle stands still, so the fixed view has no reason to end and leaves the flag set.
  EXPECT_TRUE(constants::triggerenter);
  constants::triggerenter = false;
  // With the flag cleared from outside, one update of the fixed view is enough to hand back.
  fixedView->lateUpdate();
  EXPECT_TRUE(follow->enabled());
  EXPECT_FALSE(fixedView->enabled());
}

TEST_F(SmooothFollowTest, FixedViewEndsOnlyAboveTwoMetresPerSecond) {
  fixedView->setEnabled(true);
  for (auto [speed, stillHeld] : {std::pair{2.0f, true}, std::pair{2.01f, false}}) {
    // Set again on each pass, because the fixed view clears the flag itself once the vehicle is
    // too fast. 2.0 still holds it; 2.01 ends it.
    constants::triggerenter = true;
    body->setVelocity({0, 0, speed});
    fixedView->lateUpdate();
    EXPECT_EQ(constants::triggerenter, stillHeld) << speed;
  }
  // The camera still aims at the vehicle from the viewpoint.
  const glm::vec3 toVehicle = glm::normalize(vehicle->transform().position() - point->transform().position());
  // Both vectors have unit length, so a dot product of 1 means that they point the same way.
  EXPECT_NEAR(glm::dot(camera->transform().forward(), toVehicle), 1, 1e-4);
}

}  // namespace
}  // namespace fm
