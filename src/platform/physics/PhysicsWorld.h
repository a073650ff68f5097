// The physics world of one Engine: Bullet behind the Rigidbody, Collider and WheelCollider
// components.
//
// It is an engine service, created on first use by PhysicsWorld::of (every physics component
// calls it when it enters the scene), which also plugs it into the engine's fixed step. Nothing
// else steps it: each 0.02 s fixed step, after the components' fixedUpdate, step() runs
//   1. scene -> Bullet: kinematic bodies and colliders without a body that code moved (found by
//      the transforms' change stamps, so unmoved scenery costs nothing), then the wheels: their
//      rays, suspension and tyre forces from the inputs set in fixedUpdate;
//   2. exactly one Bullet step of 0.02 s;
//   3. Bullet -> scene: the poses of dynamic bodies, the wheels' poses and ground contacts;
//   4. events, collected from the contact manifolds and delivered only after the world is done:
//      trigger leave, enter and stay (once per step for every overlapping pair) and collision enter
//      on first touch. Each goes to every component (disabled ones too) of the collider's own object
//      and of its rigid body's object, with the other collider as the argument. Handlers may create,
//      destroy and change bodies; the changes are applied at once, outside any Bullet iteration.
// Pairs are ordered by when their colliders entered the world, so the same inputs give the same
// events and the same motion. Static scenery is not touched by Bullet's per-step bounding-box
// pass; a collider moved by code updates only its own.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Engine.h"

namespace fm {

class Collider;
class Rigidbody;
class WheelCollider;

struct RaycastHit {
  Collider* collider = nullptr;  // good for this frame only
  glm::vec3 point{0};
  glm::vec3 normal{0, 1, 0};
  float distance = 0;  // metres from the ray's origin
};

class PhysicsWorld : public Service, public PhysicsStepper {
 public:
  // The engine's world, created and plugged into its fixed step on the first call.
  static PhysicsWorld& of(Engine& engine);
  // The engine's world, or null before any physics component exists.
  static PhysicsWorld* find(const Engine& engine);

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // m/s². Default (0, -9.81, 0).
  glm::vec3 gravity() const { return gravity_; }
  void setGravity(const glm::vec3& gravity);

  // One physics step of `dt` seconds (the engine calls it with 0.02).
  void step(float dt) override;

  // The nearest collider along the ray within `maxDistance` metres; triggers only when asked.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               bool hitTriggers = false) const;

  // The first still scenery a sphere of `radius` metres meets when swept from `origin` along
  // `direction` for up to `maxDistance` metres: solid colliders without a body that no code moved in
  // the last step (ground, walls, buildings, a parked car), never bodies, triggers or moving traffic.
  // A camera keeps its line of sight with it. hit.distance is how far the sphere's centre got.
  bool sphereCastStatic(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit) const;

  std::uint64_t stepCount() const { return steps_; }
  std::size_t bodyCount() const;
  std::size_t colliderCount() const;

  // Internal: kept up by the components.
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void rebuildCollider(Collider& collider);
  void colliderMaterialChanged(Collider& collider);
  void addBody(Rigidbody& body);
  void removeBody(Rigidbody& body);
  void bodyPropertiesChanged(Rigidbody& body, bool kinematicChanged);
  void addWheel(WheelCollider& wheel);
  void removeWheel(WheelCollider& wheel);
  void wheelChanged(WheelCollider& wheel);

 private:
  struct Impl;
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  glm::vec3 gravity_{0, -9.81f, 0};
  std::uint64_t steps_ = 0;
};

}  // namespace fm
