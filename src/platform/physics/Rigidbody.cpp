/*
 * Keeps a body's settings on the component and forwards them to Bullet while the physics world
 * holds a slot for it. The lifecycle methods ask PhysicsWorld to add or remove the body; slot_
 * being null or not then decides the path of the other methods. Mass, gravity, kinematic and
 * centre-of-mass changes go through bodyPropertiesChanged, while damping, velocities and forces go
 * straight to the btRigidBody. Velocities set without a slot wait in the pending fields, whereas
 * forces and impulses given then are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Log.h"

namespace fm {

Rigidbody::~Rigidbody() = default;

void Rigidbody::awake() {
  if (isActiveAndEnabled()) PhysicsWorld::of(engine()).addBody(*this);
}

void Rigidbody::onEnable() {
  PhysicsWorld::of(engine()).addBody(*this);
}

void Rigidbody::onDisable() {
  // find() rather than of(): a body on its way out must not create a world just to leave it.
  if (PhysicsWorld* w = PhysicsWorld::find(engine())) w->removeBody(*this);
}

void Rigidbody::onDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::find(engine())) w->removeBody(*this);
}

void Rigidbody::setMass(float kg) {
  // Written as !(kg > 0) so that NaN, which fails every comparison, is refused along with zero and
  // negative values; isfinite then stops infinity.
  if (!(kg > 0) || !std::isfinite(kg)) {
    engine().log().warning("PHYSICS: mass " + std::to_string(kg) + " on '" + gameObject().name() +
                           "' refused; a body needs a mass above 0 kg (use kinematic for an unmovable one)");
    return;
  }
  if (kg == mass_) return;
  mass_ = kg;
  if (slot_) PhysicsWorld::of(engine()).bodyPropertiesChanged(*this, false);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Clears velocities stored before the switch, so that they cannot come back when the body turns
  // dynamic again.
  pendingVelocity_ = pendingAngular_ = glm::vec3(0);
  if (slot_) PhysicsWorld::of(engine()).bodyPropertiesChanged(*this, true);
}

void Rigidbody::setUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (slot_) PhysicsWorld::of(engine()).bodyPropertiesChanged(*this, false);
}

void Rigidbody::setDrag(float fraction) {
  drag_ = std::clamp(fraction, 0.0f, 1.0f);
  // Bullet takes both damping values in one call, so the unchanged angular one is passed along.
  if (slot_) slot_->body->setDamping(drag_, angularDrag_);
}

void Rigidbody::setAngularDrag(float fraction) {
  angularDrag_ = std::clamp(fraction, 0.0f, 1.0f);
  if (slot_) slot_->body->setDamping(drag_, angularDrag_);
}

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
  if (local == centerOfMass_) return;
  centerOfMass_ = local;
  if (slot_) PhysicsWorld::of(engine()).bodyPropertiesChanged(*this, false);
}

glm::vec3 Rigidbody::velocity() const {
  if (kinematic_) return glm::vec3(0);
  return slot_ ? toGlm(slot_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  if (kinematic_) return;
  if (!slot_) {
    pendingVelocity_ = v;
    return;
  }
  slot_->body->setLinearVelocity(toBt(v));
  // A sleeping body is not integrated, so without waking it the new velocity would have no effect.
  slot_->body->activate(true);
}

float Rigidbody::speed() const {
  return glm::length(velocity());
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (kinematic_) return glm::vec3(0);
  return slot_ ? toGlm(slot_->body->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  if (kinematic_) return;
  if (!slot_) {
    pendingAngular_ = w;
    return;
  }
  slot_->body->setAngularVelocity(toBt(w));
  slot_->body->activate(true);
}

// Bullet adds spin × lever arm to the linear velocity, and the arm must start at the centre of
// mass. With no linear motion, a spin of 2 rad/s and a point 3 m off the axis give 6 m/s.
glm::vec3 Rigidbody::pointVelocity(const glm::vec3& worldPoint) const {
  if (kinematic_ || !slot_) return velocity();
  const btRigidBody& b = *slot_->body;
  return toGlm(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

void Rigidbody::addForce(const glm::vec3& newtons) {
  if (kinematic_ || !slot_) return;
  slot_->body->applyCentralForce(toBt(newtons));
  slot_->body->activate(true);
}

// The offset from the centre of mass adds torque to the push: 100 N at right angles to a 0.5 m arm
// also gives 50 N·m.
void Rigidbody::addForceAtPosition(const glm::vec3& newtons, const glm::vec3& worldPoint) {
  if (kinematic_ || !slot_) return;
  btRigidBody& b = *slot_->body;
  b.applyForce(toBt(newtons), toBt(worldPoint) - b.getCenterOfMassPosition());
  b.activate(true);
}

void Rigidbody::addTorque(const glm::vec3& newtonMetres) {
  if (kinematic_ || !slot_) return;
  slot_->body->applyTorque(toBt(newtonMetres));
  slot_->body->activate(true);
}

void Rigidbody::addImpulse(const glm::vec3& newtonSeconds) {
  if (kinematic_ || !slot_) return;
  slot_->body->applyCentralImpulse(toBt(newtonSeconds));
  slot_->body->activate(true);
}

bool Rigidbody::isSleeping() const {
  return slot_ && slot_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  if (slot_) slot_->body->activate(true);
}

void Rigidbody::describe(FieldList& fields) const {
  fields.add("mass", mass_);
  fields.add("kinematic", kinematic_);
  fields.add("speed", speed());
  fields.add("velocity", velocity());
}

}  // namespace fm
