// Short-lived puffs and droplets (a splash, dust behind the wheels): a pool of small mesh objects
// in world space that fly, fall, grow and fade out. Each particle is an object of its own at the
// scene's root, so it stays where it was thrown while its emitter drives on; they share one mesh
// and draw instanced. The pool is made on the first emit and goes with the emitter.
//
// Particles live in scaled time: a paused game freezes them. When the pool is full the oldest
// particle is thrown again.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fm {

class MeshRenderer;

class ParticleEmitter : public Component {
 public:
  // Set before the first emit.
  MeshPtr mesh;
  TexturePtr texture;
  glm::vec4 color{1, 1, 1, 1};  // alpha at birth; it falls to 0 over the lifetime
  bool unlit = true;
  int capacity = 48;
  float lifetime = 1;   // seconds
  float startSize = 0.3f, endSize = 0.6f;  // metres, across
  float gravity = -9.81f;  // m/s², along y
  float drag = 0;          // per second: the share of speed lost is drag * dt

  // Throws one particle from `position` (world) at `velocity` (m/s); `size` scales its sizes.
  void emit(const glm::vec3& position, const glm::vec3& velocity, float size = 1);
  // A burst of `count` around `position`: horizontal speeds up to `spread` in every direction, and
  // upward speeds between `upMin` and `upMax`.
  void burst(const glm::vec3& position, int count, float spread, float upMin, float upMax);
  int alive() const;

  void update() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 private:
  struct Particle {
    Handle<GameObject> object;
    MaterialPtr material;
    glm::vec3 velocity{0};
    float age = 0, size = 1;
    bool live = false;
  };
  void place(Particle& p);

  std::vector<Particle> pool_;
  std::size_t next_ = 0;
  Random random_{0x5eed};
};

}  // namespace fm
