/*
 * Emits dust from each wheel touching dusty ground, in proportion to the distance driven.
 */
#include "vehicle/WheelDust.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"

namespace fm {

void WheelDust::update() {
  ParticleEmitter* emitter = dust.get();
  const Rigidbody* body = getComponent<Rigidbody>();
  const float dt = time().deltaTime();
  if (!emitter || !body || !dusty || dt <= 0) return;
  const glm::vec3 velocity = body->velocity();
  const float speed = glm::length(velocity);
  // Keeps the amounts already owed and starts added wheels at zero.
  owed_.resize(wheels.size(), 0.0f);
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider* wheel = wheels[i].get();
    WheelHit hit;
    if (speed < minSpeed || !wheel || !wheel->getGroundHit(hit) || !dusty(hit.point.x, hit.point.z)) {
      owed_[i] = 0;
      continue;
    }
    // The fraction carries over, so the spacing does not depend on frame rate. At 2 puffs per
    // metre, 10 m/s and 0.02 s, each frame owes 0.4; the third reaches 1.2, emits one and keeps
    // 0.2.
    owed_[i] += puffsPerMetre * speed * dt;
    for (; owed_[i] >= 1; owed_[i] -= 1) {
      // Kicked up and back, slower than the vehicle, drifting a little to either side.
      const float side = std::sin(static_cast<float>(puffs_) * 2.3f) * 0.6f;
      const glm::vec3 kick = -velocity * 0.15f + glm::vec3(side, 0.8f + 0.04f * speed, side);
      emitter->emit(hit.point + glm::vec3(0, 0.15f, 0), kick, 0.8f + 0.03f * speed);
      ++puffs_;
    }
  }
}

void WheelDust::describe(FieldList& fields) const {
  fields.add("puffs", puffs_);
}

}  // namespace fm
