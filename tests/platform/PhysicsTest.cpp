// The physics world through its components: bodies come to rest, triggers and contacts reach the
// right components in the right numbers, bodies and shapes change at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/physics/HeightGrid.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

constexpr double kStep = 0.02;

// Counts every physics callback it gets and notes the other side's object and the frame time.
class Recorder : public Component {
 public:
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  std::vector<std::string> others;  // the other collider's object, per callback
  float deltaSeen = -1;
  Collision lastCollision;
  void onTriggerEnter(Collider& o) override { note(o, enters); }
  void onTriggerStay(Collider& o) override { note(o, stays); }
  void onTriggerExit(Collider& o) override { note(o, exits); }
  void onCollisionEnter(const Collision& c) override {
    note(*c.collider, collisions);
    lastCollision = c;
  }

 private:
  void note(Collider& o, int& counter) {
    ++counter;
    others.push_back(o.gameObject().name());
    deltaSeen = engine().time().deltaTime();
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void run(int frames, double dt = kStep) {
    for (int i = 0; i < frames; ++i) engine.runFrame(dt);
  }
  GameObject* box(const std::string& name, const glm::vec3& at, const glm::vec3& size, bool trigger = false) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
  }
  GameObject* ground() { return box("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
  GameObject* dynamicBox(const std::string& name, const glm::vec3& at, float mass = 1) {
    GameObject* o = box(name, at, glm::vec3(1));
    o->addComponent<Rigidbody>()->setMass(mass);
    return o;
  }

  Engine engine;
};

// ------------------------------------------------------------------ resting

struct RestCase {
  const char* name;
  int shape;    // 0 box 1 m, 1 sphere r 0.5, 2 capsule 2 m long r 0.4 lying along x
  int floor;    // 0 box, 1 triangle mesh, 2 height field
  float restY;  // where the body's origin ends up
};

class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, DroppedBodyComesToRestOnTheGround) {
  const RestCase& c = GetParam();
  GameObject* floor = engine.createObject("Floor");
  if (c.floor == 0) {
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({40, 1, 40});
  } else if (c.floor == 1) {
    floor->addComponent<MeshCollider>()->setMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
                                                 {0, 1, 2, 0, 2, 3});
  } else {
    floor->transform().setPosition({-20, 0, -20});
    floor->addComponent<HeightFieldCollider>()->setHeights(41, 41, 1, std::vector<float>(41 * 41, 0.0f));
  }
  GameObject* body = engine.createObject("Body");
  // Off the grid's vertices and the mesh's diagonal, as a body falls anywhere.
  body->transform().setPosition({0.3f, 3, -0.45f});
  if (c.shape == 0) body->addComponent<BoxCollider>();
  if (c.shape == 1) body->addComponent<SphereCollider>();
  if (c.shape == 2) {
    auto* capsule = body->addComponent<CapsuleCollider>();
    capsule->setRadius(0.4f);
    capsule->setHeight(2);
    capsule->setDirection(CapsuleCollider::Axis::X);
  }
  auto* rb = body->addComponent<Rigidbody>();
  rb->setMass(5);
  run(150);  // 3 s
  EXPECT_NEAR(body->transform().position().y, c.restY, 0.03f);
  // It lands where it fell (a fine mesh's edges may nudge it a little) and stays as it fell.
  EXPECT_NEAR(body->transform().position().x, 0.3f, 0.1f);
  EXPECT_NEAR(body->transform().position().z, -0.45f, 0.1f);
  if (c.shape != 1) {
    EXPECT_GT(body->transform().up().y, 0.99f);
  }
  EXPECT_LT(rb->speed(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RestTest,
    ::testing::Values(RestCase{"BoxOnBox", 0, 0, 0.5f}, RestCase{"SphereOnBox", 1, 0, 0.5f},
                      RestCase{"CapsuleOnBox", 2, 0, 0.4f}, RestCase{"BoxOnMesh", 0, 1, 0.5f},
                      RestCase{"SphereOnMesh", 1, 1, 0.5f}, RestCase{"BoxOnHeightField", 0, 2, 0.5f},
                      RestCase{"CapsuleOnHeightField", 2, 2, 0.4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, HeightFieldFollowsItsSamples) {
  // A ramp rising 1 m per 10 m along x: a sphere rests on the slope's surface, not at zero.
  GameObject* hill = engine.createObject("Hill");
  std::vector<float> heights;
  for (int k = 0; k < 11; ++k)
    for (int i = 0; i < 11; ++i) heights.push_back(i * 0.1f);
  auto* field = hill->addComponent<HeightFieldCollider>();
  field->setHeights(11, 11, 1, heights);
  EXPECT_NEAR(field->heightAt(5, 5), 0.5f, 1e-5f);
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast({7, 10, 3}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, 0.7f, 1e-3f);
  EXPECT_EQ(hit.collider, field);
}

// Ground kept for a run (a scene loaded again and again) builds its Bullet data once: each new
// collider on the same grid or mesh data reuses it, and collides as the first did.
TEST_F(PhysicsTest, SharedGroundDataIsBuiltOnceAndServesEveryLoad) {
  std::vector<float> heights;
  for (int k = 0; k < 11; ++k)
    for (int i = 0; i < 11; ++i) heights.push_back(i * 0.1f);
  const auto grid = std::make_shared<const HeightGrid>(11, 11, 1, heights);
  auto mesh = std::make_shared<TriangleMeshData>();
  mesh->positions = {{20, 2, 0}, {30, 2, 0}, {30, 2, 10}, {20, 2, 10}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  const std::shared_ptr<const TriangleMeshData> sharedMesh = mesh;
  const std::vector<const btBvhTriangleMeshShape*>* gridShapes = nullptr;
  for (int load = 0; load < 3; ++load) {
    GameObject* hill = engine.createObject("Hill");
    hill->addComponent<HeightFieldCollider>()->setGrid(grid);
    hill->addComponent<MeshCollider>()->setMesh(sharedMesh);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::of(engine).raycast({7, 10, 3}, {0, -1, 0}, 20, hit)) << "load " << load;
    EXPECT_NEAR(hit.point.y, 0.7f, 1e-3f);
    ASSERT_TRUE(PhysicsWorld::of(engine).raycast({25, 10, 5}, {0, -1, 0}, 20, hit)) << "load " << load;
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);
    if (!gridShapes) gridShapes = &grid->meshShapes({1, 1, 1});
    EXPECT_EQ(&grid->meshShapes({1, 1, 1}), gridShapes);
    EXPECT_EQ(sharedMesh->built.size(), 1u);
    engine.destroy(hill);
    run(1);
  }
}

// ------------------------------------------------------------------ triggers

TEST_F(PhysicsTest, VehicleParkedInATriggerGetsOneEnterAStayPerStepAndOneLeave) {
  ground();
  GameObject* zone = box("PickupZone", {0, 0.25f, 0}, {6, 0.5f, 6}, true);
  auto* zoneLog = zone->addComponent<Recorder>();
  GameObject* vehicle = VehicleBuilder::build(engine, VehicleTuning::autoRickshaw(), {0, 0, 0});
  auto* carLog = vehicle->addComponent<Recorder>();
  auto* controller = vehicle->getComponent<VehicleController>();
  controller->useKitControls = false;

  run(250);  // 5 s parked
  EXPECT_EQ(carLog->enters, 1);
  EXPECT_EQ(carLog->stays, 250);
  EXPECT_EQ(carLog->exits, 0);
  EXPECT_EQ(zoneLog->enters, 1);
  EXPECT_EQ(zoneLog->stays, 250);
  EXPECT_FLOAT_EQ(carLog->deltaSeen, 0.02f);
  // The low zone crosses the wheel rays; they must see through it to the road.
  for (WheelCollider* w : vehicle->getComponentsInChildren<WheelCollider>()) {
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit)) << w->gameObject().name();
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  }

  controller->setInputs(1, 0, 0);
  run(250);
  EXPECT_GT(vehicle->transform().position().z, 8);
  EXPECT_EQ(carLog->enters, 1);
  EXPECT_EQ(carLog->exits, 1);
  EXPECT_EQ(zoneLog->exits, 1);
  EXPECT_EQ(carLog->others.back(), "PickupZone");
}

TEST_F(PhysicsTest, StayComesOncePerPhysicsStepWhateverTheFrameRate) {
  ground();
  GameObject* zone = box("Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* log = zone->addComponent<Recorder>();
  GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0});
  (void)crate;
  // 60 frames of 1/60 s hold 50 physics steps; the callbacks still see the fixed step.
  run(60, 1.0 / 60);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->stays, 50);
  EXPECT_FLOAT_EQ(log->deltaSeen, 0.02f);
}

struct RemovalCase {
  const char* name;
  int how;  // 0 destroy the volume, 1 deactivate it, 2 disable its collider
};

class VolumeRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(VolumeRemovalTest, RemovingAVolumeWhileInsideSendsNoLeave) {
  ground();
  GameObject* zone = box("Zone", {0, 0.25f, 0}, {6, 0.5f, 6}, true);
  GameObject* vehicle = VehicleBuilder::build(engine, VehicleTuning::autoRickshaw());
  vehicle->getComponent<VehicleController>()->useKitControls = false;
  auto* carLog = vehicle->addComponent<Recorder>();
  run(10);
  ASSERT_EQ(carLog->enters, 1);
  switch (GetParam().how) {
    case 0:
      engine.destroy(zone);
      break;
    case 1:
      zone->setActive(false);
      break;
    default:
      zone->getComponent<BoxCollider>()->setEnabled(false);
  }
  const int staysBefore = carLog->stays;
  run(50);
  EXPECT_EQ(carLog->exits, 0);
  EXPECT_EQ(carLog->stays, staysBefore);
  if (GetParam().how != 0) {
    // Back again, the overlap starts afresh.
    if (GetParam().how == 1) zone->setActive(true);
    if (GetParam().how == 2) zone->getComponent<BoxCollider>()->setEnabled(true);
    run(1);
    EXPECT_EQ(carLog->enters, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, VolumeRemovalTest,
                         ::testing::Values(RemovalCase{"Destroyed", 0}, RemovalCase{"Deactivated", 1},
                                           RemovalCase{"ColliderDisabled", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChildColliderEventsReachTheBodyAndNameTheChildAsTheOtherSide) {
  ground();
  GameObject* walker = box("Walker", {0, 1, 3}, {1, 2, 1}, true);
  auto* walkerLog = walker->addComponent<Recorder>();
  // A body tagged "Player" whose only collider sits on an untagged child.
  GameObject* car = engine.createObject("Car");
  car->setTag("Player");
  car->transform().setPosition({0, 0.5f, 0});
  car->addComponent<Rigidbody>()->setMass(100);
  car->getComponent<Rigidbody>()->setUseGravity(false);
  GameObject* bumper = engine.createObject("Bumper", car);
  bumper->addComponent<BoxCollider>()->setSize({1.5f, 0.6f, 1});
  auto* carLog = car->addComponent<Recorder>();
  auto* bumperLog = bumper->addComponent<Recorder>();
  car->getComponent<Rigidbody>()->setVelocity({0, 0, 3});
  run(75);

  EXPECT_EQ(carLog->enters, 1);
  EXPECT_EQ(bumperLog->enters, 1);
  ASSERT_EQ(walkerLog->enters, 1);
  EXPECT_EQ(walkerLog->others.front(), "Bumper");
  EXPECT_EQ(carLog->others.front(), "Walker");
  // What a "Player" check on the other side sees: the child's own tag, not the body's.
  EXPECT_EQ(bumper->getComponent<BoxCollider>()->attachedRigidbody(), car->getComponent<Rigidbody>());
}

TEST_F(PhysicsTest, TriggerCarriedByABodyMeetsVolumesAndScenery) {
  // A wheel's water sensor: a small trigger on a child of a moving body.
  GameObject* pond = box("Pond", {0, 0.5f, 5}, {4, 1, 2}, true);
  pond->setTag("Water");
  auto* pondLog = pond->addComponent<Recorder>();
  GameObject* rock = box("Rock", {0, 0.5f, 12}, {1, 1, 1});
  (void)rock;
  GameObject* car = engine.createObject("Car");
  car->transform().setPosition({0, 0.5f, 0});
  auto* rb = car->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  car->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  car->getComponent<BoxCollider>()->setCenter({0, 2, 0});  // rides above the rock
  GameObject* sensor = engine.createObject("Sensor", car);
  sensor->addComponent<BoxCollider>()->setTrigger(true);
  auto* sensorLog = sensor->addComponent<Recorder>();
  auto* carLog = car->addComponent<Recorder>();
  rb->setVelocity({0, 0, 4});
  run(200);
  EXPECT_EQ(pondLog->enters, 1);
  EXPECT_EQ(pondLog->exits, 1);
  EXPECT_EQ(pondLog->others.front(), "Sensor");
  EXPECT_EQ(sensorLog->enters, 2);  // the pond, then the rock
  EXPECT_EQ(sensorLog->exits, 2);
  EXPECT_EQ(carLog->enters, 2);  // its body hears them too
  EXPECT_EQ(carLog->collisions, 0);
  EXPECT_NEAR(rb->velocity().z, 4, 1e-3f);  // a trigger pushes nothing
}

TEST_F(PhysicsTest, DisabledComponentsStillGetTriggerAndCollisionEvents) {
  ground();
  GameObject* zone = box("Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* zoneLog = zone->addComponent<Recorder>();
  zoneLog->setEnabled(false);
  GameObject* crate = dynamicBox("Crate", {0, 2, 0});
  auto* crateLog = crate->addComponent<Recorder>();
  crateLog->setEnabled(false);
  run(100);
  EXPECT_EQ(zoneLog->enters, 1);
  EXPECT_GT(zoneLog->stays, 0);
  EXPECT_EQ(crateLog->enters, 1);
  EXPECT_EQ(crateLog->collisions, 1);
}

TEST_F(PhysicsTest, TwoCollidersWithoutABodyNeverMeet) {
  // Scenery and volumes carried by code only meet things that have a body.
  GameObject* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  auto* zoneLog = zone->addComponent<Recorder>();
  box("Wall", {0, 0, 0}, {1, 1, 1});
  GameObject* walker = box("Walker", {5, 0, 0}, {1, 2, 1}, true);
  walker->transform().setPosition({0, 0, 0});
  run(20);
  EXPECT_EQ(zoneLog->enters, 0);
}

// ------------------------------------------------------------------ contacts

TEST_F(PhysicsTest, CollisionEnterComesOnceOnFirstTouchWithTheImpact) {
  ground();
  GameObject* crate = dynamicBox("Crate", {0, 5.5f, 0}, 2);
  auto* log = crate->addComponent<Recorder>();
  run(150);
  ASSERT_EQ(log->collisions, 1);  // resting on the ground is not a new touch
  EXPECT_EQ(log->others.front(), "Ground");
  const Collision& c = log->lastCollision;
  // Falling 5 m: about 9.9 m/s straight down when it lands, against an upward normal.
  EXPECT_NEAR(c.relativeVelocity.y, -9.9f, 0.4f);
  EXPECT_GT(c.normal.y, 0.99f);
  EXPECT_GT(c.impulse, 10);
  EXPECT_NEAR(c.point.y, 0, 0.05f);
}

// ------------------------------------------------------------------ bodies at run time

TEST_F(PhysicsTest, KinematicBodyHoldsReadsZeroVelocityAndFallsFromRestWhenReleased) {
  ground();
  GameObject* crate = dynamicBox("Crate", {0, 5, 0});
  auto* rb = crate->getComponent<Rigidbody>();
  run(10);
  ASSERT_LT(rb->velocity().y, -1);
  rb->setKinematic(true);
  const glm::vec3 held = crate->transform().position();
  run(100);
  EXPECT_EQ(crate->transform().position(), held);
  EXPECT_EQ(rb->velocity(), glm::vec3(0));
  // Code moves a kinematic body; it stays where it is put.
  crate->transform().setPosition({0, 4, 0});
  run(10);
  EXPECT_EQ(crate->transform().position(), glm::vec3(0, 4, 0));

  rb->setKinematic(false);
  run(1);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-3f);  // one step of gravity from rest
  run(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, KinematicBodyStillGetsTriggerStays) {
  ground();
  GameObject* zone = box("Zone", {0, 0.5f, 0}, {4, 1, 4}, true);
  GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0});
  auto* log = zone->addComponent<Recorder>();
  run(10);
  crate->getComponent<Rigidbody>()->setKinematic(true);
  run(10);
  crate->getComponent<Rigidbody>()->setKinematic(false);
  run(10);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->stays, 30);
  EXPECT_EQ(log->exits, 0);
}

// A pedestrian struck at speed: its box grows, it gains a heavy body, and loses it again.
class Struck : public Component {
 public:
  void onCollisionEnter(const Collision& c) override {
    if (!c.gameObject->compareTag("Player") || getComponent<Rigidbody>()) return;
    getComponent<BoxCollider>()->setSize({0.34f, 0.36f, 2.08f});
    auto* rb = gameObject().addComponent<Rigidbody>();
    rb->setMass(1000);
    hitAt = engine().time().time();
  }
  void update() override {
    if (hitAt >= 0 && !removed && engine().time().time() - hitAt >= 0.3) {
      engine().destroy(getComponent<Rigidbody>());
      removed = true;
    }
  }
  double hitAt = -1;
  bool removed = false;
};

TEST_F(PhysicsTest, BodyAddedByAHandlerAndRemovedLaterLeavesTheColliderWhereItWas) {
  ground();
  GameObject* person = box("Pedestrian", {0, 0.9f, 2.5f}, {0.5f, 1.8f, 0.5f});
  person->setTag("pedestrian");
  auto* struck = person->addComponent<Struck>();
  GameObject* car = dynamicBox("Car", {0, 0.5f, 0}, 300);
  car->setTag("Player");
  car->getComponent<Rigidbody>()->setVelocity({0, 0, 6});
  run(30);
  ASSERT_GE(struck->hitAt, 0);
  ASSERT_NE(person->getComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(person->getComponent<BoxCollider>()->attachedRigidbody(), person->getComponent<Rigidbody>());
  run(30);  // 0.6 s after the hit: the body is gone again
  ASSERT_TRUE(struck->removed);
  EXPECT_EQ(person->getComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(person->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  const glm::vec3 after = person->transform().position();
  EXPECT_GT(after.z, 2.52f);  // it was pushed while it had a body
  run(50);
  EXPECT_EQ(person->transform().position(), after);  // and stays put without one
  // Its collider is scenery again, at its new place and size.
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast(after + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Pedestrian");
}

// Colliders leave the world in any order (first, last, middle; destroyed or disabled) and the ones
// that stay still block rays, hold bodies up and report their volumes.
TEST_F(PhysicsTest, RemovingCollidersLeavesTheOthersWorking) {
  PhysicsWorld& world = PhysicsWorld::of(engine);
  ground();
  std::vector<GameObject*> posts;
  for (int i = 0; i < 6; ++i) posts.push_back(box("Post" + std::to_string(i), {i * 4.0f, 1, 0}, {1, 2, 1}));
  GameObject* zone = box("Zone", {30, 1, 0}, {2, 2, 2}, true);
  auto* zoneLog = zone->addComponent<Recorder>();
  const std::size_t before = world.colliderCount();
  engine.destroy(posts[0]);
  engine.destroy(posts[5]);
  posts[2]->getComponent<BoxCollider>()->setEnabled(false);
  run(1);
  engine.destroy(posts[3]);
  run(1);
  EXPECT_EQ(world.colliderCount(), before - 4);
  auto topAt = [&](int i) {
    RaycastHit hit;
    EXPECT_TRUE(world.raycast({i * 4.0f, 10, 0}, {0, -1, 0}, 20, hit));
    return hit.collider ? hit.collider->gameObject().name() : std::string();
  };
  const std::string expected[] = {"Ground", "Post1", "Ground", "Ground", "Post4", "Ground"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(topAt(i), expected[i]) << "post " << i;
  posts[2]->getComponent<BoxCollider>()->setEnabled(true);  // back in the world
  EXPECT_EQ(topAt(2), "Post2");
  GameObject* crate = dynamicBox("Crate", {16, 3, 0});
  GameObject* probe = dynamicBox("Probe", {30, 4, 0});
  run(100);
  EXPECT_NEAR(crate->transform().position().y, 2.5f, 0.03f);  // resting on Post4
  EXPECT_EQ(zoneLog->enters, 1);
  (void)probe;
  // The ones moved up the world's list by earlier removals go as well, and only they go.
  engine.destroy(zone);
  engine.destroy(posts[4]);
  run(1);
  EXPECT_EQ(world.colliderCount(), before - 3);  // Post2, the crate and the probe came back or came
  EXPECT_EQ(topAt(1), "Post1");
  EXPECT_EQ(topAt(2), "Post2");
}

TEST_F(PhysicsTest, BoxSizeChangesAtRunTime) {
  ground();
  GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0});
  run(20);
  crate->getComponent<BoxCollider>()->setSize({2, 2, 2});
  run(100);
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.03f);
  // A collider without a body changes too.
  GameObject* wall = box("Wall", {10, 0.5f, 0}, {1, 1, 1});
  wall->getComponent<BoxCollider>()->setSize({1, 6, 1});
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast({10, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersMovedByCodeAreFollowed) {
  ground();
  GameObject* crate = dynamicBox("Crate", {0, 0.5f, 0});
  run(30);
  // A volume carried by code (as walkers and path movers carry theirs) arrives over the crate.
  GameObject* volume = box("Volume", {10, 1, 0}, {2, 2, 2}, true);
  auto* log = volume->addComponent<Recorder>();
  run(5);
  EXPECT_EQ(log->enters, 0);
  volume->transform().setPosition({0, 1, 0});
  run(2);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->others.front(), "Crate");
  // A parent moving carries a child's collider.
  GameObject* holder = engine.createObject("Holder");
  GameObject* post = box("Post", {0, 0, 0}, {1, 1, 1});
  post->transform().setParent(&holder->transform());
  holder->transform().setPosition({-20, 3, 5});
  run(1);
  RaycastHit hit;
  ASSERT_TRUE(PhysicsWorld::of(engine).raycast({-20, 10, 5}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Post");
  (void)crate;
}

TEST_F(PhysicsTest, RaycastSkipsTriggersUnlessAsked) {
  ground();
  box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  RaycastHit hit;
  PhysicsWorld& world = PhysicsWorld::of(engine);
  ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -1, 0}, 20, hit, true));
  EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  EXPECT_FALSE(world.raycast({0, 10, 0}, {0, 1, 0}, 20, hit));
}

TEST_F(PhysicsTest, SameInputsGiveTheSameMotion) {
  auto simulate = [](std::vector<glm::vec3>& out) {
    Engine e;
    GameObject* g = e.createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->setSize({50, 1, 50});
    for (int i = 0; i < 6; ++i) {
      GameObject* o = e.createObject("Crate" + std::to_string(i));
      o->transform().setPosition({0.3f * i, 1.0f + 1.1f * i, 0.2f * i});
      o->transform().setEulerAngles({10.0f * i, 20.0f * i, 0});
      o->addComponent<BoxCollider>();
      o->addComponent<Rigidbody>();
      out.push_back({});
    }
    for (int f = 0; f < 200; ++f) e.runFrame(kStep);
    for (int i = 0; i < 6; ++i) out[i] = e.findByName("Crate" + std::to_string(i))->transform().position();
  };
  std::vector<glm::vec3> a, b;
  simulate(a);
  simulate(b);
  EXPECT_EQ(a, b);
}

TEST_F(PhysicsTest, UnusableDataIsRefusedWithAWarning) {
  GameObject* o = engine.createObject("Rock");
  auto* mesh = o->addComponent<MeshCollider>();
  mesh->setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  auto* field = engine.createObject("Field")->addComponent<HeightFieldCollider>();
  field->setHeights(3, 3, 1, {0, 1});
  auto* rb = dynamicBox("Crate", {0, 5, 0})->getComponent<Rigidbody>();
  rb->setMass(0);
  EXPECT_EQ(rb->mass(), 1);
  run(5);
  EXPECT_TRUE(engine.log().containsSinceMark("past its 2 positions"));
  EXPECT_TRUE(engine.log().containsSinceMark("height field on 'Field'"));
  EXPECT_TRUE(engine.log().containsSinceMark("mass 0"));
}

}  // namespace
}  // namespace fm

// ------------------------------------------------------------------ sphere cast

namespace fm {
namespace {

// The camera's sweep meets still scenery only: a wall, and not a trigger, a body, or a collider
// that code is moving (traffic); where it meets the wall its centre stops a radius short of it.
TEST_F(PhysicsTest, SphereCastMeetsStillSceneryOnly) {
  ground();
  box("wall", {0, 2, 10}, {10, 4, 1});
  box("volume", {0, 2, 4}, {10, 4, 1}, true);
  dynamicBox("crate", {3, 0.5f, 6});
  GameObject* car = box("car", {-3, 1, 6}, {2, 2, 4});
  run(5);
  PhysicsWorld& world = PhysicsWorld::of(engine);
  RaycastHit hit;
  ASSERT_TRUE(world.sphereCastStatic({0, 2, 0}, 0.5f, {0, 0, 1}, 20, hit));
  EXPECT_EQ(&hit.collider->gameObject(), engine.findByName("wall"));
  EXPECT_NEAR(hit.distance, 9.5f - 0.5f, 0.05f);
  EXPECT_FALSE(world.sphereCastStatic({0, 2, 0}, 0.5f, {0, 0, 1}, 8, hit)) << "short of the wall";
  EXPECT_FALSE(world.sphereCastStatic({3, 0.5f, 0}, 0.3f, {0, 0, 1}, 8, hit)) << "the body is not scenery";
  // Moved by code every frame, the car is traffic; left standing it is scenery again.
  for (int i = 1; i <= 5; ++i) {
    car->transform().setPosition({-3, 1, 6.0f + 0.01f * i});
    run(1, 0.02);
    EXPECT_FALSE(world.sphereCastStatic({-3, 1, 0}, 0.3f, {0, 0, 1}, 8, hit)) << "moving, frame " << i;
  }
  run(3);
  EXPECT_TRUE(world.sphereCastStatic({-3, 1, 0}, 0.3f, {0, 0, 1}, 8, hit)) << "standing";
}

}  // namespace
}  // namespace fm
