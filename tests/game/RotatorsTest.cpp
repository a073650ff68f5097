// The rotators on the vehicle models and the guide arrow: steering limits, held axes, per-frame
// against per-second spins, and the arrow's choice of objective.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/WheelCollider.h"
#include "state/constants.h"
#include "vehicle/Arrow.h"
#include "vehicle/carstyrerotation.h"
#include "vehicle/handlerotation.h"
#include "vehicle/handrotation.h"
#include "vehicle/qingchirotation.h"
#include "vehicle/rickshawtyresrot.h"
#include "vehicle/rotaterickshaw.h"
#include "vehicle/rotation.h"
#include "vehicle/stoprotation.h"

namespace fm {
namespace {

// Degrees between two rotations.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  // a * inverse(b) is the turn that leads from b to a, and its angle is the distance. Normalizing
  // removes the rounding drift in length that would distort the angle. Comparing whole rotations
  // avoids the several Euler triples that can describe one orientation.
  return glm::degrees(glm::angle(glm::normalize(a * glm::inverse(b))));
}

// Gives each test its own engine. The flags in constants are static and outlive it, so they are
// reset before and after each test; otherwise a stop or objective flag set in one test would steer
// the next.
class RotatorsTest : public ::testing::Test {
 protected:
  void SetUp() override { constants::resetToProgramStart(); }
  void TearDown() override { constants::resetToProgramStart(); }
  // Runs frames of `dt` seconds for `seconds` of real time.
  void run(double seconds, double dt) {
    // Adding 0.5 rounds to the nearest count. Half a second at 1/60 may divide to just under 30,
    // which plain truncation would turn into 29 frames.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) engine.runFrame(dt);
  }
  Engine engine;
};

TEST_F(RotatorsTest, HandlebarFollowsTheSteerAngleAndTheHandsMirrorItWithin13Degrees) {
  GameObject* wheelObject = engine.createObject("FrontWheel");
  auto* wheel = wheelObject->addComponent<WheelCollider>();
  GameObject* bar = engine.createObject("handlebar");
  // Pitch and yaw start away from zero so that a rotator overwriting them, instead of only the
  // roll, would be noticed.
  bar->transform().setLocalEulerAngles({10, 20, 0});
  bar->addComponent<handlerotation>()->tyre = wheel;
  GameObject* hands = engine.createObject("hands");
  hands->addComponent<handrotation>()->tyre = wheel;
  struct Case {
    float steer, bar, hands;
  };
  // Steering inside the limit passes through and beyond it is cut: 20 gives 13, -40 gives -13, -5
  // stays -5. The hands get the same value with the sign turned round. 13 itself tests the limit.
  for (const Case& c : {Case{20, 13, -13}, Case{-5, -5, 5}, Case{0, 0, 0}, Case{-40, -13, 13}, Case{13, 13, -13}}) {
    wheel->steerAngle = c.steer;
    engine.runFrame(1.0 / 60);
    SCOPED_TRACE(c.steer);
    // Compared through deltaAngle because a roll of -13 may be read back as 347.
    EXPECT_NEAR(deltaAngle(bar->transform().localEulerAngles().z, c.bar), 0, 1e-3);
    EXPECT_NEAR(deltaAngle(hands->transform().localEulerAngles().z, c.hands), 0, 1e-3);
    // The other two angles are kept.
    EXPECT_NEAR(deltaAngle(bar->transform().localEulerAngles().x, 10), 0, 1e-3);
    EXPECT_NEAR(deltaAngle(bar->transform().localEulerAngles().y, 20), 0, 1e-3);
  }
}

TEST_F(RotatorsTest, CarTyreSpinsPerFrameAboutItsAxisStopsWhileTheCarWaitsAndIgnoresUnknownAxes) {
  GameObject* tyre = engine.createObject("tyre");
  auto* spin = tyre->addComponent<carstyrerotation>();
  spin->myDirection = carstyrerotation::Directions::right;
  spin->speed = 5;
  GameObject* odd = engine.createObject("odd");
  auto* oddSpin = odd->addComponent<carstyrerotation>();
  // 6 and -1 lie just outside the direction values on either side; both must leave the object
  // unturned.
  oddSpin->myDirection = static_cast<carstyrerotation::Directions>(6);
  oddSpin->speed = 5;
  GameObject* negative = engine.createObject("negative");
  auto* negativeSpin = negative->addComponent<carstyrerotation>();
  negativeSpin->myDirection = static_cast<carstyrerotation::Directions>(-1);
  negativeSpin->speed = 5;

  // Speed is degrees per frame here: 4 frames of 5 make 20, the 10 stopped frames add nothing, and
  // 2 more frames make 30. The frame length plays no part.
  for (int i = 0; i < 4; ++i) engine.runFrame(1.0 / 60);
  EXPECT_NEAR(tyre->transform().localEulerAngles().x, 20, 1e-3);
  constants::splinestop = true;
  for (int i = 0; i < 10; ++i) engine.runFrame(1.0 / 60);
  EXPECT_NEAR(tyre->transform().localEulerAngles().x, 20, 1e-3);
  constants::splinestop = false;  // resumes from where it stopped
  for (int i = 0; i < 2; ++i) engine.runFrame(1.0 / 60);
  EXPECT_NEAR(tyre->transform().localEulerAngles().x, 30, 1e-3);

  // GLM takes w first, so this is the identity rotation.
  EXPECT_LT(angleBetween(odd->transform().localRotation(), glm::quat(1, 0, 0, 0)), 1e-3);
  EXPECT_LT(angleBetween(negative->transform().localRotation(), glm::quat(1, 0, 0, 0)), 1e-3);
}

TEST_F(RotatorsTest, PerFrameSpinFollowsTheFrameRateWhilePerSecondSpinFollowsGameTime) {
  struct Case {
    double dt;
    float timeScale;
    float perFrameDegrees;   // rickshawtyresrot over half a second
    float perSecondDegrees;  // rotaterickshaw at 90 degrees a second over half a second
  };
  // Half a second is 30 frames at 1/60 and 15 at 1/30. The tyre turns 10 degrees a frame, giving
  // 300 and 150 whatever the time scale, even 0. The turntable turns with scaled time: 90 * 0.5 =
  // 45, and 4.5 at a scale of 0.1.
  for (const Case& c : {Case{1.0 / 60, 1, 300, 45}, Case{1.0 / 30, 1, 150, 45}, Case{1.0 / 60, 0.1f, 300, 4.5f},
                        Case{1.0 / 60, 0, 300, 0}}) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " time scale " << c.timeScale);
    GameObject* tyre = engine.createObject("tyre");
    tyre->addComponent<rickshawtyresrot>();
    GameObject* turntable = engine.createObject("turntable");
    turntable->addComponent<rotaterickshaw>()->speed = 90;
    engine.setTimeScale(c.timeScale);
    run(0.5, c.dt);
    EXPECT_LT(angleBetween(tyre->transform().localRotation(), quatFromEuler({c.perFrameDegrees, 0, 0})), 0.01f);
    // The turntable turns the negative way about z, hence the minus sign.
    EXPECT_LT(angleBetween(turntable->transform().localRotation(), quatFromEuler({0, 0, -c.perSecondDegrees})),
              0.01f);
    engine.destroy(tyre);
    engine.destroy(turntable);
    // The engine is shared by all the cases, so the time scale is put back before the next one.
    engine.setTimeScale(1);
    engine.runFrame(1.0 / 60);
  }
}

TEST_F(RotatorsTest, CopiedAndHeldAxes) {
  GameObject* source = engine.createObject("source");
  source->transform().setLocalEulerAngles({30, 40, 50});
  GameObject* copy = engine.createObject("copy");
  copy->addComponent<rotation>()->tyre = source;
  struct Case {
    int axis;
    glm::vec3 expected;
  };
  std::vector<std::pair<GameObject*, glm::vec3>> held;
  // Axes 0, 1 and 2 hold x, y and z at zero while the other two angles stay. 3 matches no axis, so
  // its object keeps all three.
  for (const Case& c : {Case{0, {0, 40, 50}}, Case{1, {30, 0, 50}}, Case{2, {30, 40, 0}}, Case{3, {30, 40, 50}}}) {
    GameObject* o = engine.createObject("held" + std::to_string(c.axis));
    o->transform().setLocalEulerAngles({30, 40, 50});
    o->addComponent<stoprotation>()->vectoraxis = static_cast<stoprotation::axis>(c.axis);
    held.emplace_back(o, c.expected);
  }
  // A single frame serves the copy and all four held objects, which is why the expectations were
  // collected first.
  engine.runFrame(1.0 / 60);
  EXPECT_LT(angleBetween(copy->transform().localRotation(), source->transform().localRotation()), 1e-3);
  for (auto& [o, expected] : held) {
    SCOPED_TRACE(o->name());
    EXPECT_LT(angleBetween(o->transform().localRotation(), quatFromEuler(expected)), 1e-3);
  }
}

TEST_F(RotatorsTest, VisibleWheelTakesItsPhysicsWheelsRotationButKeepsItsPlace) {
  GameObject* wheelObject = engine.createObject("FrontWheel");
  auto* wheel = wheelObject->addComponent<WheelCollider>();
  wheelObject->transform().setEulerAngles({0, 30, 0});
  GameObject* visible = engine.createObject("wheel_front");
  visible->transform().setPosition({5, 1, 2});
  auto* follow = visible->addComponent<qingchirotation>();
  // The physics wheel supplies the rotation; tyree is the object to turn, here the one carrying
  // the component.
  follow->tyre = wheel;
  follow->tyree = visible;
  engine.runFrame(1.0 / 60);
  glm::vec3 p;
  glm::quat q;
  // The pose's position is not compared: only the rotation may carry over to the visible wheel.
  wheel->getWorldPose(p, q);
  EXPECT_LT(angleBetween(visible->transform().rotation(), q), 1e-3);
  // Exact equality is meant: the position must not be written at all, or the wheel would jump to
  // the physics wheel near the origin.
  EXPECT_EQ(visible->transform().position(), glm::vec3(5, 1, 2));
}

TEST_F(RotatorsTest, ArrowTurnsToItsTargetAndFollowsTheObjectiveFromTheNextFrame) {
  GameObject* arrow = engine.createObject("arrow");
  auto* guide = arrow->addComponent<Arrow>();
  GameObject* passenger = engine.createObject("person");
  passenger->setTag("person1");
  passenger->transform().setPosition({10, 0, 0});  // to the right
  GameObject* drop = engine.createObject("drop");
  drop->setTag("droppoint");
  drop->transform().setPosition({0, 0, -10});  // behind

  // The arrow stands at the origin, so a target along +X means yaw 90, along -Z 180 and along -X
  // -90. Reading through deltaAngle makes 270 and -90 the same.
  auto yaw = [&] { return arrow->transform().eulerAngles().y; };
  constants::pickinstantiated = true;
  engine.runFrame(1.0 / 60);  // chooses the passenger, does not turn yet
  EXPECT_NEAR(deltaAngle(yaw(), 0), 0, 1e-3);
  engine.runFrame(1.0 / 60);
  EXPECT_NEAR(deltaAngle(yaw(), 90), 0, 1e-3);

  constants::pickinstantiated = false;
  constants::dropinstantiated = true;
  // Two frames again: the first still turns towards the old target before choosing the drop point,
  // and the second turns to the new one.
  engine.runFrame(1.0 / 60);
  engine.runFrame(1.0 / 60);
  EXPECT_NEAR(deltaAngle(yaw(), 180), 0, 1e-3);

  // Neither flag: the last target stays, and follows it as it moves.
  constants::dropinstantiated = false;
  // One frame is enough here, since the drop point is already the target and only its position has
  // changed.
  drop->transform().setPosition({-10, 0, 0});
  engine.runFrame(1.0 / 60);
  EXPECT_NEAR(deltaAngle(yaw(), -90), 0, 1e-3);
  // A flag whose object is gone keeps the last target too.
  constants::pickinstantiated = true;
  engine.destroy(passenger);
  // Two frames leave time for a new choice to take effect, so the unchanged target shows that none
  // was made.
  engine.runFrame(1.0 / 60);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(guide->target.get(), drop);
}

}  // namespace
}  // namespace fm
