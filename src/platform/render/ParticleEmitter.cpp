/*
 * Runs a ring of reusable particle objects. emit fills the pool when it is empty, then takes the
 * next slot and restarts it; update ages and moves the live ones and switches off those past their
 * lifetime. Both finish with place, which derives size and fade from age, so a new particle looks
 * right before its first update.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace fm {

void ParticleEmitter::emit(const glm::vec3& position, const glm::vec3& velocity, float size) {
  // Written as !(lifetime > 0) so that NaN is refused as well; place divides by lifetime.
  if (!mesh || capacity <= 0 || !(lifetime > 0)) return;
  if (pool_.empty()) {
    pool_.resize(static_cast<std::size_t>(capacity));
    for (Particle& p : pool_) {
      GameObject* o = engine().createObject(gameObject().name() + "Particle");
      // Each particle needs its own material because place writes a different alpha into each.
      p.material = makeMaterial(color, texture, gameObject().name() + "Particle");
      p.material->unlit = unlit;
      auto* r = o->addComponent<MeshRenderer>(mesh, p.material);
      r->setCastShadows(false);
      o->setActive(false);
      p.object = o;
    }
  }
  Particle& p = pool_[next_];
  // Slots are taken in turn whether or not they are live: with a capacity of 48, the 49th throw
  // reuses slot 0, the oldest.
  next_ = (next_ + 1) % pool_.size();
  GameObject* o = p.object.get();
  if (!o) return;
  p.velocity = velocity;
  p.age = 0;
  p.size = size;
  p.live = true;
  o->transform().setPosition(position);
  o->setActive(true);
  place(p);
}

void ParticleEmitter::burst(const glm::vec3& position, int count, float spread, float upMin, float upMax) {
  for (int i = 0; i < count; ++i) {
    // The square root spreads throws evenly over a disc instead of crowding its centre: a random
    // value of 0.25 gives half of spread.
    const float angle = random_.range(0.0f, 6.2831853f), speed = spread * std::sqrt(random_.value());
    const glm::vec3 v(std::cos(angle) * speed, random_.range(upMin, upMax), std::sin(angle) * speed);
    emit(position, v, random_.range(0.7f, 1.3f));
  }
}

int ParticleEmitter::alive() const {
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.live; }));
}

void ParticleEmitter::place(Particle& p) {
  GameObject* o = p.object.get();
  if (!o) return;
  // Halfway through life, sizes 0.3 and 0.6 give 0.45 times p.size, and alpha is half of color's.
  const float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
  o->transform().setLocalScale(glm::vec3(p.size * (startSize + (endSize - startSize) * t)));
  p.material->color = glm::vec4(glm::vec3(color), color.a * (1 - t));
}

void ParticleEmitter::update() {
  const float dt = time().deltaTime();
  if (dt <= 0) return;
  // A drag of 2 over 0.1 s keeps 0.8 of the speed. The floor of 0 stops a long frame from
  // reversing the motion.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : pool_) {
    if (!p.live) continue;
    GameObject* o = p.object.get();
    p.age += dt;
    if (!o || p.age >= lifetime) {
      p.live = false;
      if (o) o->setActive(false);
      continue;
    }
    // Velocity changes before position, so this frame's move already includes gravity and drag.
    p.velocity.y += gravity * dt;
    p.velocity *= keep;
    o->transform().setPosition(o->transform().position() + p.velocity * dt);
    place(p);
  }
}

void ParticleEmitter::onDestroy() {
  for (Particle& p : pool_)
    if (GameObject* o = p.object.get()) engine().destroy(o);
  pool_.clear();
}

void ParticleEmitter::describe(FieldList& fields) const {
  fields.add("alive", alive());
  fields.add("capacity", capacity);
}

}  // namespace fm
