/*
 * Ties a collider's life cycle to the physics world: it enters on awake or enable and leaves on
 * disable or destroy. Setters store their value first and then, if slot_ shows the collider is in
 * the world, have the world rebuild the shape or just refresh the material.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace fm {

Collider::~Collider() = default;

void Collider::awake() {
  if (isActiveAndEnabled()) PhysicsWorld::of(engine()).addCollider(*this);
}

void Collider::onEnable() {
  PhysicsWorld::of(engine()).addCollider(*this);
}

void Collider::onDisable() {
  // find can come back null, so leaving is skipped when there is no world.
  if (PhysicsWorld* w = PhysicsWorld::find(engine())) w->removeCollider(*this);
}

void Collider::onDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::find(engine())) w->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

void Collider::setFriction(float friction) {
  friction_ = friction < 0 ? 0 : friction;
  if (slot_) PhysicsWorld::of(engine()).colliderMaterialChanged(*this);
}

void Collider::setRestitution(float restitution) {
  restitution_ = restitution < 0 ? 0 : (restitution > 1 ? 1 : restitution);
  if (slot_) PhysicsWorld::of(engine()).colliderMaterialChanged(*this);
}

void Collider::shapeChanged() {
  if (slot_) PhysicsWorld::of(engine()).rebuildCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Null while out of the world as well as for a collider without a body.
  return slot_ && slot_->body ? slot_->body->rigidbody : nullptr;
}

void Collider::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("isTrigger", isTrigger_);
  fields.add("center", center_);
}

}  // namespace fm
