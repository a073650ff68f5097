// Physics steps per second: one vehicle driving down a lane between 500 static boxes and through
// 10 trigger volumes, through our layer (the physics world, its components and the vehicle
// controller, as the engine's fixed step runs them) beside the same world in Bullet alone (static
// bodies, no-response trigger objects, a raycast vehicle with a constant engine force, and no events).
// A third run adds the whole engine frame around our layer. Items per second are physics steps.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kStepsPerRun = 1500;  // 30 s down the lane, then back to its start
constexpr int kBoxes = 500;
constexpr int kTriggers = 10;

glm::vec3 boxPosition(int i) {
  const float side = i % 2 ? 1.0f : -1.0f;
  return {side * (4.0f + static_cast<float>(i % 7)), 0.5f, 2.4f * static_cast<float>(i / 2)};
}
glm::vec3 triggerPosition(int k) {
  return {0, 1, 30.0f + 55.0f * k};
}

// --------------------------------------------------------------------------- our layer

struct LayerScene {
  fm::Engine engine;
  fm::PhysicsWorld* world = nullptr;
  fm::VehicleController* car = nullptr;
  fm::GameObject* camera = nullptr;

  LayerScene() {
    auto box = [&](const glm::vec3& at, const glm::vec3& size, bool trigger) {
      fm::GameObject* o = engine.createObject("Box");
      o->transform().setPosition(at);
      auto* c = o->addComponent<fm::BoxCollider>();
      c->setSize(size);
      c->setTrigger(trigger);
    };
    box({0, -0.5f, 300}, {100, 1, 800}, false);
    for (int i = 0; i < kBoxes; ++i) box(boxPosition(i), glm::vec3(1), false);
    for (int k = 0; k < kTriggers; ++k) box(triggerPosition(k), {6, 2, 4}, true);
    fm::GameObject* root = fm::VehicleBuilder::build(engine, fm::VehicleTuning::autoRickshaw(), {0, 0, -10});
    car = root->getComponent<fm::VehicleController>();
    car->useKitControls = false;
    car->setInputs(1, 0, 0);
    world = &fm::PhysicsWorld::of(engine);
    camera = engine.createObject("Camera");
    engine.runFrame(kDt);  // start steps
  }
  // A chase camera moves every frame, as in the game: the world then has to look for moved
  // colliders each step rather than skip the look when nothing in the scene changed.
  void follow() { camera->transform().setPosition(car->transform().position() + glm::vec3(0, 2, -5)); }
  void reset() {
    car->transform().setPositionAndRotation({0, 0, -10}, glm::quat(1, 0, 0, 0));
    car->rigidbody()->setVelocity(glm::vec3(0));
    car->rigidbody()->setAngularVelocity(glm::vec3(0));
  }
  // What the engine's fixed step does for physics: the vehicle's fixed step, then the world's.
  void step() {
    follow();
    car->fixedUpdate();
    world->step(kDt);
  }
};

void BM_OurLayer(benchmark::State& state) {
  LayerScene scene;
  int n = 0;
  for (auto _ : state) {
    if (++n % kStepsPerRun == 0) scene.reset();
    scene.step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond);

void BM_OurLayerInEngineFrames(benchmark::State& state) {
  LayerScene scene;
  int n = 0;
  for (auto _ : state) {
    if (++n % kStepsPerRun == 0) scene.reset();
    scene.follow();
    scene.engine.runFrame(kDt);  // one fixed step per frame, plus the frame's other passes
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OurLayerInEngineFrames)->Unit(benchmark::kMicrosecond);

// --------------------------------------------------------------------------- Bullet alone

struct BulletScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::unique_ptr<btCompoundShape> chassisShape;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btTransform start;

  BulletScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    auto box = [&](const glm::vec3& at, const glm::vec3& size, bool trigger) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
      btTransform pose(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
      if (trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(pose);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
      } else {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
      }
    };
    box({0, -0.5f, 300}, {100, 1, 800}, false);
    for (int i = 0; i < kBoxes; ++i) box(boxPosition(i), glm::vec3(1), false);
    for (int k = 0; k < kTriggers; ++k) box(triggerPosition(k), {6, 2, 4}, true);

    // The same three-wheeler: chassis box over a low centre of mass, one front and two rear wheels.
    const fm::VehicleTuning t = fm::VehicleTuning::autoRickshaw();
    shapes.push_back(
        std::make_unique<btBoxShape>(btVector3(t.bodySize.x, t.bodySize.y, t.bodySize.z) * 0.5f));
    chassisShape = std::make_unique<btCompoundShape>();
    const btVector3 com(t.centerOfMass.x, t.centerOfMass.y, t.centerOfMass.z);
    chassisShape->addChildShape(btTransform(btQuaternion::getIdentity(),
                                            btVector3(t.bodyCenter.x, t.bodyCenter.y, t.bodyCenter.z) - com),
                                shapes.back().get());
    btVector3 inertia;
    chassisShape->calculateLocalInertia(t.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(t.mass, nullptr, chassisShape.get(), inertia);
    start = btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -10) + com);
    info.m_startWorldTransform = start;
    chassis = std::make_unique<btRigidBody>(info);
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 mounts[3] = {{0, t.wheelRadius + t.suspensionDistance, t.frontAxle},
                                 {-t.rearTrack / 2, t.wheelRadius + t.suspensionDistance, t.rearAxle},
                                 {t.rearTrack / 2, t.wheelRadius + t.suspensionDistance, t.rearAxle}};
    for (int i = 0; i < 3; ++i) {
      btWheelInfo& w = vehicle->addWheel(mounts[i] - com, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                         t.suspensionDistance, t.wheelRadius, tuning, i == 0);
      w.m_suspensionStiffness = (i == 0 ? t.frontSpring : t.rearSpring) / t.mass;
      w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = t.damper / t.mass;
      w.m_frictionSlip = t.grip;
      w.m_rollInfluence = t.rollInfluence;
      w.m_maxSuspensionTravelCm = t.suspensionDistance * 100;
      w.m_maxSuspensionForce = t.mass * 100;
    }
    world.addAction(vehicle.get());
  }
  void reset() {
    chassis->setWorldTransform(start);
    chassis->setLinearVelocity(btVector3(0, 0, 0));
    chassis->setAngularVelocity(btVector3(0, 0, 0));
  }
  void step() {
    const float force = vehicle->getCurrentSpeedKmHour() < 60 ? 1200.0f : 0.0f;
    vehicle->applyEngineForce(force, 1);
    vehicle->applyEngineForce(force, 2);
    world.stepSimulation(kDt, 0, kDt);
  }
};

void BM_BulletAlone(benchmark::State& state) {
  BulletScene scene;
  int n = 0;
  for (auto _ : state) {
    if (++n % kStepsPerRun == 0) scene.reset();
    scene.step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BulletAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
