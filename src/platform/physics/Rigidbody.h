// A body that Bullet moves: mass, gravity, velocity, forces. The colliders on its object and on
// children without a nearer Rigidbody form its compound shape; wheel colliders below it make it a
// raycast vehicle.
//
// Dynamic bodies write their pose to the transform after each physics step; setting the transform
// from code teleports the body (velocity kept). A kinematic body is moved only by code: it holds
// where it is put, reads zero velocity, pushes dynamic bodies and still gets trigger events; turning
// kinematic off resumes the simulation from rest. A body can be added and destroyed at run time;
// its colliders then go back to being carried by their transforms.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fm {

struct BodySlot;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // Kilograms, above 0 (a warning and no change otherwise). Default 1.
  float mass() const { return mass_; }
  void setMass(float kg);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  // Fraction of the linear and angular velocity lost per second, 0..1 (Bullet damping).
  float drag() const { return drag_; }
  void setDrag(float fraction);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float fraction);
  // The centre of mass in the object's axes, metres from its origin. Vehicles put it low.
  glm::vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const glm::vec3& local);

  // World velocity in m/s; zero while kinematic.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& metresPerSecond);
  // Length of the velocity, m/s.
  float speed() const;
  // World angular velocity in radians per second; zero while kinematic.
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& radiansPerSecond);
  // Velocity of the body at a world point, m/s.
  glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

  // Forces act during the next physics step only; call them from fixedUpdate. Newtons, world axes.
  void addForce(const glm::vec3& newtons);
  void addForceAtPosition(const glm::vec3& newtons, const glm::vec3& worldPoint);
  void addTorque(const glm::vec3& newtonMetres);
  // Changes the velocity at once by impulse / mass (N·s).
  void addImpulse(const glm::vec3& newtonSeconds);

  bool isSleeping() const;
  void wakeUp();
  bool inWorld() const { return slot_ != nullptr; }

  // Internal: the world's record of this component, null while out of the world.
  BodySlot* slot() const { return slot_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 private:
  friend class PhysicsWorld;
  BodySlot* slot_ = nullptr;
  glm::vec3 centerOfMass_{0};
  glm::vec3 pendingVelocity_{0};
  glm::vec3 pendingAngular_{0};
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
};

}  // namespace fm
