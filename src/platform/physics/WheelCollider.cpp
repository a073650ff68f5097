/*
 * Holds a wheel's settings and reads back what the physics step left in its slot. The lifecycle
 * methods enter and leave the world; the getters for contact, pose and speed compute nothing
 * themselves, so they show the state of the last step. A slot alone is not enough for them: it
 * must also have a body, and without one they return neutral values.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/PhysicsWorld.h"

namespace fm {

WheelCollider::~WheelCollider() = default;

void WheelCollider::awake() {
  if (isActiveAndEnabled()) PhysicsWorld::of(engine()).addWheel(*this);
}

void WheelCollider::onEnable() {
  PhysicsWorld::of(engine()).addWheel(*this);
}

void WheelCollider::onDisable() {
  if (PhysicsWorld* w = PhysicsWorld::find(engine())) w->removeWheel(*this);
}

void WheelCollider::onDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::find(engine())) w->removeWheel(*this);
}

// Called for radius and suspension travel, which the world must be told about; without a slot
// there is no record to update.
void WheelCollider::changed() {
  if (slot_) PhysicsWorld::of(engine()).wheelChanged(*this);
}

void WheelCollider::setRadius(float metres) {
  // The floor also catches NaN, because std::max returns its first argument when the comparison is
  // false.
  radius_ = std::max(0.01f, metres);
  changed();
}

void WheelCollider::setSuspensionDistance(float metres) {
  suspensionDistance_ = std::max(0.001f, metres);
  changed();
}

// Spring, damper, grip and roll influence are read every step: no rebuild.
void WheelCollider::setSuspensionSpring(float newtonsPerMetre) {
  spring_ = std::max(0.0f, newtonsPerMetre);
}
void WheelCollider::setSuspensionDamper(float newtonSecondsPerMetre) {
  damper_ = std::max(0.0f, newtonSecondsPerMetre);
}
void WheelCollider::setGrip(float coefficient) {
  grip_ = std::max(0.0f, coefficient);
}
void WheelCollider::setRollInfluence(float fraction) {
  rollInfluence_ = std::clamp(fraction, 0.0f, 1.0f);
}

bool WheelCollider::isGrounded() const {
  return slot_ && slot_->body && slot_->grounded;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  // Must come first: it proves slot_ is not null for the reads below, and leaves `hit` untouched
  // on failure.
  if (!isGrounded()) return false;
  hit.collider = slot_->ground.get();
  hit.point = slot_->point;
  hit.normal = slot_->normal;
  hit.force = slot_->force;
  hit.skid = slot_->skid;
  return true;
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
  // Until a pose has been computed, the wheel object's own transform stands in, which is the fully
  // extended position without steering or rolling.
  if (slot_ && slot_->body && slot_->posed) {
    position = slot_->position;
    rotation = slot_->rotation;
    return;
  }
  position = transform().position();
  rotation = transform().rotation();
}

float WheelCollider::rpm() const {
  return slot_ && slot_->body ? slot_->rpm : 0;
}

float WheelCollider::compression() const {
  // The slot's value counts only with ground contact; in the air the suspension reads as extended.
  return isGrounded() ? slot_->compression : 0;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  return slot_ && slot_->body ? slot_->body->rigidbody : nullptr;
}

void WheelCollider::describe(FieldList& fields) const {
  fields.add("steerAngle", steerAngle);
  fields.add("motorTorque", motorTorque);
  fields.add("brakeTorque", brakeTorque);
  fields.add("isGrounded", isGrounded());
  fields.add("rpm", rpm());
}

}  // namespace fm
