/*
 * Assembles a vehicle in code: body and chassis on the root, wheels on child objects, and the
 * controller last, once there are wheels to give it. build creates and places a root and then
 * hands over to buildInto, which also works on an existing one. Both hold a BuildScope until they
 * return.
 */
#include "platform/kit/VehicleBuilder.h"

#include "platform/core/Engine.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace fm {

GameObject* VehicleBuilder::build(Engine& engine, const VehicleTuning& tuning, const glm::vec3& position) {
  // Opened before the root exists, so its position is set inside the scope as well; buildInto's
  // own scope nests in this one.
  Engine::BuildScope scope(engine);
  GameObject* root = engine.createObject(tuning.name);
  root->transform().setPosition(position);
  buildInto(*root, tuning);
  return root;
}

VehicleController* VehicleBuilder::buildInto(GameObject& root, const VehicleTuning& t) {
  Engine& engine = root.engine();
  // Everything is in place before the physics world sees any of it.
  Engine::BuildScope scope(engine);
  auto* body = root.addComponent<Rigidbody>();
  body->setMass(t.mass);
  body->setCenterOfMass(t.centerOfMass);
  body->setAngularDrag(0.1f);
  auto* chassis = root.addComponent<BoxCollider>();
  chassis->setSize(t.bodySize);
  chassis->setCenter(t.bodyCenter);
  chassis->setFriction(0.4f);

  GameObject* holder = engine.createObject("Wheels", &root);
  // The three wheels differ just in name, place and spring; the rest comes from the tuning.
  auto wheel = [&](const char* name, const glm::vec3& at, float spring) {
    GameObject* o = engine.createObject(name, holder);
    o->transform().setLocalPosition(at);
    auto* w = o->addComponent<WheelCollider>();
    w->setRadius(t.wheelRadius);
    w->setSuspensionDistance(t.suspensionDistance);
    w->setSuspensionSpring(spring);
    w->setSuspensionDamper(t.damper);
    w->setGrip(t.grip);
    w->setRollInfluence(t.rollInfluence);
    return w;
  };
  // Wheel objects sit one radius above the root's origin.
  WheelCollider* front = wheel("FrontWheel", {0, t.wheelRadius, t.frontAxle}, t.frontSpring);
  // The track is split about the centre line: a rearTrack of 1.2 puts the wheels at x = -0.6 and
  // 0.6.
  WheelCollider* left = wheel("RearWheelLeft", {-t.rearTrack / 2, t.wheelRadius, t.rearAxle}, t.rearSpring);
  WheelCollider* right = wheel("RearWheelRight", {t.rearTrack / 2, t.wheelRadius, t.rearAxle}, t.rearSpring);

  auto* controller = root.addComponent<VehicleController>();
  controller->setTuning(t);
  // Handing the wheels over here means the controller's start does not search for them.
  controller->setWheels(front, {left, right});
  return controller;
}

}  // namespace fm
