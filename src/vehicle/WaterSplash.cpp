/*
 * Answers contact with the water surface with two particle bursts, the droplets scaled by the
 * vehicle's speed.
 */
#include "vehicle/WaterSplash.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"

namespace fm {

void WaterSplash::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("WaterSurface")) return;
  glm::vec3 at = transform().position();
  at.y = other.transform().position().y;
  // Faster in, higher up.
  float speed = 4;
  // The floor of 4 also serves a vehicle without a rigid body.
  if (const Rigidbody* body = getComponent<Rigidbody>()) speed = std::max(speed, glm::length(body->velocity()));
  // Capped at 14, where the first droplet factor gives 7.4, against 3.9 at the floor.
  const float lift = std::min(speed, 14.0f);
  if (ParticleEmitter* d = droplets.get()) d->burst(at + glm::vec3(0, 0.2f, 0), 40, 0.35f * lift + 2.5f, 0.3f * lift + 1, 0.6f * lift + 2);
  if (ParticleEmitter* f = foam.get()) f->burst(at + glm::vec3(0, 0.1f, 0), 10, 5.0f, 0.2f, 0.8f);
  ++splashes_;
}

void WaterSplash::describe(FieldList& fields) const {
  fields.add("splashes", splashes_);
}

}  // namespace fm
