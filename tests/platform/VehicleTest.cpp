// The vehicle kit: both three-wheelers driven through their controller on the physics world, the
// kit's on-screen controls and settings, the damage hook and the audio factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitControls.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/KitSteeringWheel.h"
#include "platform/kit/VehicleAudioFactory.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace fm {
namespace {

// Builds a small world in a fresh engine for each test, steps it at a fixed rate and checks how
// the vehicle, its controls and its sounds respond. A typical test lays ground, places a vehicle,
// feeds it inputs or a velocity, runs some simulated seconds and reads the controller back. The
// fixture holds the engine and the current vehicle, which is null until one is placed. Driving
// tests run once for each of the two tunings, while the kit tests press on-screen buttons or
// change the settings shared through the engine.
constexpr double kStep = 0.02;

enum class Kind { City, Offroad };

VehicleTuning tuningOf(Kind k) {
  return k == Kind::City ? VehicleTuning::autoRickshaw() : VehicleTuning::offroadRickshaw();
}
const char* nameOf(Kind k) {
  return k == Kind::City ? "AutoRickshaw" : "OffroadRickshaw";
}

class VehicleTest : public ::testing::Test {
 protected:
  void run(double seconds) {
    // Rounded, not truncated, because the quotient can land just under a whole number; run(1.5)
    // must give 75 frames, not 74.
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) engine.runFrame(kStep);
  }
  // Runs and reports the highest speed seen and whether the vehicle stayed on its wheels.
  void runWatching(double seconds, float& topSpeed, float& lowestUp) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) {
      engine.runFrame(kStep);
      // Merges into whatever the caller passed in, so start topSpeed at 0 and lowestUp at 1. The
      // up vector's y is 1 when upright and 0 when lying on a side.
      topSpeed = std::max(topSpeed, car->speed());
      lowestUp = std::min(lowestUp, car->transform().up().y);
    }
  }
  // The position is the centre of the box and the size its full extent. No Rigidbody is added, so
  // the box serves as fixed scenery.
  GameObject* box(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  // One metre thick and centred at -0.5, which puts the surface at y = 0, the height the other
  // positions are measured from.
  void flatGround() { box("Ground", {0, -0.5f, 0}, {400, 1, 800}); }
  // Call it before anything that reads car. Kit controls are switched off so that the inputs come
  // from setInputs; a test that drives from buttons has to switch them on again afterwards.
  VehicleController* place(Kind kind, const glm::vec3& at = glm::vec3(0)) {
    GameObject* root = VehicleBuilder::build(engine, tuningOf(kind), at);
    car = root->getComponent<VehicleController>();
    car->useKitControls = false;
    return car;
  }
  // A raw angle in degrees that can wrap, so the tests compare two readings through deltaAngle
  // instead of subtracting them.
  float yaw() const { return car->transform().eulerAngles().y; }

  Engine engine;
  VehicleController* car = nullptr;
};

class DrivingTest : public VehicleTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(DrivingTest, FullThrottleFromRestForThreeSeconds) {
  flatGround();
  place(GetParam());
  run(1);  // settle on the springs
  // A vehicle still moving here would spoil the timing from rest, so the test stops at once if it
  // has not settled.
  ASSERT_LT(car->speed(), 0.05f);
  car->setInputs(1, 0, 0);
  run(3);
  // Quick off the line: 30 to 45 km/h after three seconds, in a forward gear above first.
  EXPECT_GT(car->forwardSpeed(), 8.5f);
  // In km/h the two bounds are 8.5 × 3.6 = 30.6 and 12.5 × 3.6 = 45.
  EXPECT_LT(car->forwardSpeed(), 12.5f);
  EXPECT_GE(car->gear(), 2);
  EXPECT_GT(car->rpm(), tuningOf(GetParam()).idleRpm);
  EXPECT_NEAR(car->speedKmh(), car->speed() * 3.6f, 1e-4f);
  // It went straight ahead.
  EXPECT_LT(std::abs(car->transform().position().x), 0.3f);
}

TEST_P(DrivingTest, SteeringLeftTurnsLeftAndRightTurnsRight) {
  flatGround();
  place(GetParam());
  car->setInputs(0.6f, 0, 0);
  run(3);
  // Read after three seconds of driving, since the vehicle needs speed before steering can change
  // its heading.
  const float before = yaw();
  car->setInputs(0.6f, 0, -1);
  run(1.5);
  const float left = deltaAngle(before, yaw());
  EXPECT_LT(left, -20) << "yaw must decrease turning left";
  EXPECT_LT(car->steerAngle(), 0);
  const float mid = yaw();
  car->setInputs(0.6f, 0, 1);
  run(2.5);
  // Measured from the end of the left turn, so any yaw still going left while the steering crosses
  // over counts against the result.
  const float right = deltaAngle(mid, yaw());
  EXPECT_GT(right, 20) << "yaw must increase turning right";
  EXPECT_GT(car->transform().up().y, 0.9f);
}

TEST_P(DrivingTest, BrakeStopsAndHeldAtAStandstillReverses) {
  flatGround();
  place(GetParam());
  car->setInputs(1, 0, 0);
  run(3);
  ASSERT_GT(car->forwardSpeed(), 7);
  car->setInputs(0, 1, 0);
  float stoppedAfter = -1;
  // Steps frame by frame for at most 200 frames, or 4 s, to catch the moment of stopping. The -1
  // means not stopped yet; reaching the threshold on i = 99 records 100 × 0.02 = 2 s.
  for (int i = 0; i < 200 && stoppedAfter < 0; ++i) {
    engine.runFrame(kStep);
    if (std::abs(car->forwardSpeed()) < 0.5f) stoppedAfter = (i + 1) * kStep;
  }
  ASSERT_GT(stoppedAfter, 0) << "the brake did not stop it";
  EXPECT_LT(stoppedAfter, 2.5);  // from about 10 m/s, better than 4 m/s²
  // Slowing to a stop must not select reverse by itself; that comes only as the brake stays held
  // below.
  EXPECT_GT(car->gear(), 0);
  run(3);  // still holding the brake
  EXPECT_EQ(car->gear(), -1);
  EXPECT_LT(car->forwardSpeed(), -1.5f);
  // maxReverseSpeed is a positive magnitude, hence the minus sign, and 0.3 m/s of overshoot is
  // tolerated.
  EXPECT_GE(car->forwardSpeed(), -tuningOf(GetParam()).maxReverseSpeed - 0.3f);
  // Throttle now brakes, and held at a standstill drives forward again.
  car->setInputs(1, 0, 0);
  // Three seconds have to cover both stopping the backward roll and pulling away forward.
  run(3);
  EXPECT_GT(car->gear(), 0);
  EXPECT_GT(car->forwardSpeed(), 1);
}

TEST_P(DrivingTest, SpeedLimitHolds) {
  flatGround();
  place(GetParam());
  car->setInputs(1, 0, 0);
  float top = 0, up = 1;
  runWatching(25, top, up);
  const float limit = tuningOf(GetParam()).maxSpeed;
  // The peak of the whole run is checked here and the final speed on the next line, so the limiter
  // may neither overshoot briefly nor hold the vehicle well short of its limit.
  EXPECT_LE(top, limit + 0.2f);
  EXPECT_GT(car->forwardSpeed(), limit - 1);
  // Forward gears count from 1, so the top gear's number equals the number of ratios.
  EXPECT_EQ(car->gear(), static_cast<int>(tuningOf(GetParam()).gearRatios.size()));
}

TEST_P(DrivingTest, StaysUprightOverAFieldOfBumpsAtFullThrottle) {
  // Rough ground: a height field of humps up to 14 cm with 4 cm of ripple, and kerb-like boxes
  // scattered over it at all angles.
  GameObject* field = engine.createObject("Bumps");
  // With 61 by 441 points one metre apart, the field spans x from -30 to 30 and z from -20 to 420,
  // leaving ground behind and beside the start.
  field->transform().setPosition({-30, 0, -20});
  const int nx = 61, nz = 441;
  std::vector<float> heights(nx * nz);
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i)
      heights[k * nx + i] =
          0.07f * (std::sin(i * 1.3f) + std::sin(k * 0.9f + i * 0.4f)) + 0.01f * ((i * 7 + k * 13) % 5);
  // Heights are stored row by row along x, with k choosing the row along z; nx and nz must match
  // the order of that index.
  field->addComponent<HeightFieldCollider>()->setHeights(nx, nz, 1, heights);
  for (int j = 0; j < 60; ++j) {
    // The remainders scatter the kerbs identically on every run. x stays between -2.5 and 2.4,
    // across the vehicle's path; j = 1 gives 37 % 50 = 37, so x = 1.2. The last kerb is at z =
    // 391.5, still on the field.
    const float x = -2.5f + static_cast<float>((j * 37) % 50) / 10.0f;
    const float z = 8.0f + j * 6.5f;
    GameObject* kerb = box("Kerb" + std::to_string(j), {x, 0.06f, z}, {0.8f, 0.12f, 0.5f});
    kerb->transform().setEulerAngles({0, static_cast<float>((j * 53) % 90), 0});
  }
  // Starts at 0.3 because the ground can reach 0.14 + 0.04 = 0.18, and the vehicle must not begin
  // inside a hump.
  place(GetParam(), {0, 0.3f, 0});
  float top = 0, lowestUp = 1;
  // Full throttle, steering only to hold the line down the field as a driver would.
  for (int i = 0; i < 1000; ++i) {
    // Adds 4 degrees for each metre off the centre line to the signed yaw, so drifting right and
    // pointing right both steer left. A yaw of 5 at x = 2.5 gives 15, and a steer of -0.5.
    const float heading = deltaAngle(0, yaw()) + 4 * car->transform().position().x;
    car->setInputs(1, 0, std::clamp(-heading / 30, -1.0f, 1.0f));
    engine.runFrame(kStep);
    top = std::max(top, car->speed());
    lowestUp = std::min(lowestUp, car->transform().up().y);
  }
  // An up y of 0.5 is a lean of 60 degrees, so heavy rocking passes but a roll onto the side does
  // not.
  EXPECT_GT(lowestUp, 0.5f) << "it tipped over";
  EXPECT_GT(car->transform().position().z, 100);
  EXPECT_GT(top, 8);
}

// The lambda supplies the suffix of each test name, so nameOf must return distinct names made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Both, DrivingTest, ::testing::Values(Kind::City, Kind::Offroad),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// ------------------------------------------------------------------ damage and ground contact

struct ImpactCase {
  // Becomes the suffix of the test name, so it must be unique among the cases and contain no
  // spaces.
  const char* name;
  float speed;  // m/s into the wall
  bool damaging;
};

class ImpactTest : public VehicleTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(ImpactTest, WallImpactCallsThePerPartStepOncePerPart) {
  flatGround();
  // Half a metre thick and centred at z = 6, so the face towards the vehicle is at z = 5.75.
  box("Wall", {0, 1.5f, 6}, {8, 3, 0.5f});
  place(Kind::City);
  std::vector<GameObject*> parts;
  for (const char* name : {"Hood", "LeftDoor", "RightDoor"}) {
    parts.push_back(engine.createObject(name, &car->gameObject()));
    // The step is called in the order of this list, which the comparison of calls below relies on.
    car->deformableParts.emplace_back(parts.back());
  }
  std::vector<std::string> calls;
  float damage = 100;
  // Captures the test's local variables by reference, so frames may run only while the test body
  // is still active.
  KitSettings::of(engine).setDeformStep([&](VehicleController& v, GameObject& part, const Collision&) {
    calls.push_back(part.name());
    damage -= 20 * v.engine().time().deltaTime();
  });
  run(0.5);
  // Setting the velocity directly starts the run at the case's speed whatever the engine and
  // gearbox do. It follows the settling time so that the drop onto the springs is over.
  car->rigidbody()->setVelocity({0, 0, GetParam().speed});
  run(2);
  if (GetParam().damaging) {
    // Comparing the whole list catches a part that is skipped, repeated or called out of order.
    EXPECT_EQ(calls, (std::vector<std::string>{"Hood", "LeftDoor", "RightDoor"}));
    EXPECT_NEAR(damage, 100 - 1.2f, 1e-4f);  // 20 × 0.02 s per part
  } else {
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_LT(car->transform().position().z, 6);  // the wall held
}

INSTANTIATE_TEST_SUITE_P(Speeds, ImpactTest,
                         ::testing::Values(ImpactCase{"Hard", 9, true}, ImpactCase{"JustAbove", 3.6f, true},
                                           ImpactCase{"Gentle", 1.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, KitsOwnPartStepCountsHitsAndDamageOffCallsNothing) {
  flatGround();
  box("Wall", {0, 1.5f, 6}, {8, 3, 0.5f});
  place(Kind::City);
  GameObject* hood = engine.createObject("Hood", &car->gameObject());
  car->deformableParts.emplace_back(hood);
  run(0.5);
  car->rigidbody()->setVelocity({0, 0, 8});
  run(2);
  // The index is the part's place in deformableParts. With no deform step registered, the count
  // comes from the kit's own handling.
  EXPECT_EQ(car->partHits(0), 1);
  EXPECT_EQ(car->damagingImpacts(), 1);

  // Repeats the same run at the wall with damage off; a count still at 1 shows that the second run
  // added nothing.
  car->useDamage = false;
  car->transform().setPosition({0, 0, 0});
  car->rigidbody()->setVelocity({0, 0, 8});
  run(2);
  EXPECT_EQ(car->partHits(0), 1);
}

TEST_F(VehicleTest, WheelOnAWaterBoxReportsItAsGround) {
  flatGround();
  // Covers x from 0.1 to 1.1 and z from -1.4 to -0.4 with its top at 0.05, placing it under the
  // rear right wheel only.
  GameObject* water = box("Pond", {0.6f, 0.025f, -0.9f}, {1, 0.05f, 1});
  water->setTag("Water");
  place(Kind::City);
  run(1);
  WheelHit hit;
  // Looks the wheel up by its names in the built hierarchy, so renaming either level needs the
  // same change here.
  auto* rearRight = car->gameObject()
                        .transform()
                        .find("Wheels")
                        ->find("RearWheelRight")
                        ->gameObject()
                        .getComponent<WheelCollider>();
  ASSERT_TRUE(rearRight->getGroundHit(hit));
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(&hit.collider->gameObject(), water);
  EXPECT_TRUE(hit.collider->gameObject().compareTag("Water"));
  EXPECT_NEAR(hit.point.y, 0.05f, 0.01f);
  EXPECT_GT(hit.force, 500);
  // Reuses hit, which now describes the front wheel; that wheel stands clear of the pond.
  ASSERT_TRUE(car->steeredWheel()->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
}

TEST_F(VehicleTest, WheelPoseFollowsSteeringAndKinematicHoldKeepsContact) {
  flatGround();
  place(Kind::City);
  car->setInputs(0, 0, 1);
  run(1);
  WheelCollider* front = car->steeredWheel();
  EXPECT_NEAR(front->steerAngle, tuningOf(Kind::City).steerAtRest, 0.5f);
  glm::vec3 p;
  glm::quat q;
  front->getWorldPose(p, q);
  EXPECT_NEAR(p.y, 0.2f, 0.01f);  // the wheel's centre, a radius above the road
  // Undoing the body's rotation leaves the wheel's direction relative to the vehicle. atan2(x, z)
  // then measures from straight ahead, positive to the right: (0.5, 0, 0.866) gives 30 degrees.
  const glm::vec3 heading = glm::inverse(car->transform().rotation()) * (q * kForward);
  EXPECT_NEAR(glm::degrees(std::atan2(heading.x, heading.z)), front->steerAngle, 1.0f);
  // Held kinematic (a parking meter completing) the wheels still see the ground.
  car->rigidbody()->setKinematic(true);
  run(1);
  EXPECT_TRUE(front->isGrounded());
  EXPECT_EQ(car->speed(), 0);
  car->rigidbody()->setKinematic(false);
  run(1);
  EXPECT_TRUE(front->isGrounded());
  // Going back to dynamic must not kick the vehicle over; 0.99 allows a lean of about 8 degrees.
  EXPECT_GT(car->transform().up().y, 0.99f);
}

// ------------------------------------------------------------------ kit controls and settings

class KitTest : public VehicleTest {
 protected:
  // Buttons made here differ only in name and parent, so the name is what ties one to a control
  // such as Throttle or Left.
  KitButton* button(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = engine.createObject(name, parent);
    o->addComponent<RectTransform>();
    return o->addComponent<KitButton>();
  }
};

TEST_F(KitTest, ButtonHeldValueRisesAtSensitivityAndFallsAtGravity) {
  KitSettings& kit = KitSettings::of(engine);
  kit.buttonSensitivity = 2;
  kit.buttonGravity = 4;
  KitButton* throttle = button("Throttle");
  engine.runFrame(kStep);
  ASSERT_TRUE(engine.ui().press(*throttle));
  EXPECT_TRUE(throttle->held());
  for (int i = 0; i < 10; ++i) engine.runFrame(0.025);  // 0.25 s at 2 per second
  EXPECT_NEAR(throttle->value(), 0.5f, 1e-4f);
  // Another second at 2 per second would bring the value to 2.5, so this checks that it is capped
  // at 1.
  for (int i = 0; i < 40; ++i) engine.runFrame(0.025);
  EXPECT_FLOAT_EQ(throttle->value(), 1);
  engine.ui().release(*throttle);
  EXPECT_FALSE(throttle->held());
  for (int i = 0; i < 5; ++i) engine.runFrame(0.025);  // 0.125 s at 4 per second
  EXPECT_NEAR(throttle->value(), 0.5f, 1e-4f);
  // Set on the button itself, its own rate wins.
  throttle->sensitivity = 10;
  engine.ui().press(*throttle);
  // Climbs from the remaining 0.5 by 2 × 0.025 × 10 = 0.5 to reach 1; the kit's rate of 2 would
  // reach only 0.6.
  for (int i = 0; i < 2; ++i) engine.runFrame(0.025);
  EXPECT_FLOAT_EQ(throttle->value(), 1);
}

TEST_F(KitTest, HooksRunOnPressAndReleaseButNotWhenADisabledButtonDropsItsState) {
  KitSettings& kit = KitSettings::of(engine);
  std::vector<std::string> seen;
  kit.addButtonHook([&](KitButton& b, bool pressed) {
    // Records held() inside the hook to show that the button's state has already changed when
    // hooks run.
    seen.push_back(b.gameObject().name() + (pressed ? " down" : " up") + (b.held() ? " held" : ""));
  });
  KitButton* brake = button("Brake");
  engine.ui().press(*brake);
  engine.ui().release(*brake);
  engine.ui().press(*brake);
  for (int i = 0; i < 10; ++i) engine.runFrame(kStep);
  // The value must be well above zero first, or the reset checked below would prove nothing.
  ASSERT_GT(brake->value(), 0.5f);
  brake->setEnabled(false);
  EXPECT_FALSE(brake->held());
  EXPECT_EQ(brake->value(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Brake down held", "Brake up", "Brake down held"}));
  EXPECT_FALSE(engine.ui().press(*brake));  // a disabled button takes no touch
}

TEST_F(KitTest, VehicleDrivesFromTheKitsButtons) {
  flatGround();
  place(Kind::City);
  // Undoes the setting made by place(), so the pressed buttons reach the controller.
  car->useKitControls = true;
  KitButton* throttle = button("Throttle");
  KitButton* right = button("Right");
  button("Brake");
  button("Left");
  engine.ui().press(*throttle);
  engine.ui().press(*right);
  run(1);
  EXPECT_FLOAT_EQ(car->throttleInput(), 1);
  EXPECT_FLOAT_EQ(car->steerInput(), 1);
  EXPECT_GT(car->forwardSpeed(), 2);
  EXPECT_GT(car->steerAngle(), 0);
}

TEST_F(KitTest, SteeringFlagsChooseTheInputAndTheLayout) {
  KitSettings& kit = KitSettings::of(engine);
  GameObject* panel = engine.createObject("Controls");
  panel->addComponent<RectTransform>();
  KitButton* left = button("Left", panel);
  KitButton* right = button("Right", panel);
  KitButton* brake = button("Brake", panel);
  left->getComponent<RectTransform>()->setAnchoredPosition({100, 80});
  brake->getComponent<RectTransform>()->setAnchoredPosition({900, 80});
  GameObject* wheelObject = engine.createObject("SteeringWheel", panel);
  wheelObject->addComponent<RectTransform>()->setAnchoredPosition({160, 160});
  auto* wheel = wheelObject->addComponent<KitSteeringWheel>();
  auto* controls = panel->addComponent<KitControls>();

  engine.ui().press(*left);
  // A single one-second frame is long enough for the held button to reach its full value.
  engine.runFrame(1);
  EXPECT_FLOAT_EQ(kit.steeringInput(), -1);
  EXPECT_FALSE(wheelObject->activeSelf());

  kit.setTiltSteering(true);
  kit.setTilt(0.25f);
  engine.runFrame(kStep);
  EXPECT_FLOAT_EQ(kit.steeringInput(), 0.25f * kit.tiltSensitivity);
  EXPECT_FALSE(left->gameObject().activeSelf());
  EXPECT_FALSE(right->gameObject().activeSelf());
  EXPECT_EQ(left->value(), 0);  // hidden while held: dropped
  EXPECT_TRUE(controls->brakeInLeftPlace());
  // Tilt steering hides the left button, and the brake moves into its position; leaving tilt mode
  // must put it back at (900, 80).
  EXPECT_EQ(brake->getComponent<RectTransform>()->anchoredPosition(), glm::vec2(100, 80));

  kit.setTiltSteering(false);
  kit.setSteeringWheel(true);
  // The flags take effect on the layout as a frame runs, so each change is followed by one before
  // anything is checked.
  engine.runFrame(kStep);
  EXPECT_TRUE(wheelObject->activeSelf());
  EXPECT_FALSE(left->gameObject().activeSelf());
  EXPECT_EQ(brake->getComponent<RectTransform>()->anchoredPosition(), glm::vec2(900, 80));
  EXPECT_FLOAT_EQ(kit.steeringInput(), wheel->value());

  kit.setSteeringWheel(false);
  engine.runFrame(kStep);
  EXPECT_TRUE(left->gameObject().activeSelf());
  EXPECT_FALSE(wheelObject->activeSelf());
}

TEST_F(KitTest, SettingsLiveForTheWholeRun) {
  engine.registerScene(0, [](Engine& e) { e.createObject("Menu"); });
  engine.registerScene(1, [](Engine& e) { e.createObject("City"); });
  KitSettings::of(engine).setTiltSteering(true);
  engine.loadScene(0);
  engine.runFrame(kStep);
  engine.loadScene(1);
  engine.runFrame(kStep);
  EXPECT_TRUE(KitSettings::of(engine).tiltSteering());
  // The settings are a service of the engine and not an object in a scene, which is why a scene
  // change leaves them alone.
  EXPECT_EQ(&KitSettings::of(engine), engine.service<KitSettings>());
}

TEST_F(KitTest, EverySoundComesThroughTheFactoryWithTheGamesSteps) {
  flatGround();
  KitSettings& kit = KitSettings::of(engine);
  std::vector<std::string> made;
  // Must be registered before the vehicle is placed, or the sounds could be made without passing
  // through this step.
  kit.audioFactory().addStep([&](AudioSource& s, const VehicleSoundRequest& r) {
    made.push_back(r.name);
    EXPECT_EQ(s.spatialBlend(), 1);               // the factory's own step ran first
    EXPECT_EQ(s.gameObject().parent(), nullptr);  // parked under the holder only afterwards
  });
  place(Kind::City);
  engine.runFrame(kStep);
  EXPECT_EQ(made, (std::vector<std::string>{"Engine Sound", "Gear Sound", "Crash Sound", "Skid Sound",
                                            "Brake Sound", "Wind Sound"}));
  Transform* holder = car->transform().find(VehicleAudioFactory::kHolderName);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->childCount(), 6);
  ASSERT_NE(car->engineSound(), nullptr);
  EXPECT_TRUE(car->engineSound()->loop());
  // The engine sound is made first, so it is also the holder's first child.
  EXPECT_EQ(&car->engineSound()->gameObject().transform(), holder->child(0));
  // The engine's pitch climbs with its speed.
  const float idlePitch = car->engineSound()->pitch();
  car->setInputs(1, 0, 0);
  run(1);
  EXPECT_GT(car->rpm(), 3000);
  EXPECT_GT(car->engineSound()->pitch(), idlePitch + 0.2f);
}

}  // namespace
}  // namespace fm
