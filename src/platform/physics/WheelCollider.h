// A wheel of a raycast vehicle. It belongs to the nearest Rigidbody on its object or above, which
// becomes the vehicle's chassis.
//
// The wheel object's position is the wheel's centre with the suspension fully extended; the
// suspension is mounted `suspensionDistance` above it and can compress all the way. Each physics
// step a ray from the mount finds the ground (trigger volumes are skipped, so a vehicle parked in a
// low pickup zone keeps its grip), the spring and damper push the chassis, and the motor and brake
// torques and the tyre grip drive it. Set the torques and the steer angle from fixedUpdate.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace fm {

class Collider;
class Rigidbody;
struct WheelSlot;

// What a wheel stands on.
struct WheelHit {
  Collider* collider = nullptr;  // the collider touched; good for this frame only
  glm::vec3 point{0};            // world contact point
  glm::vec3 normal{0, 1, 0};     // ground normal at it
  float force = 0;               // suspension force, N
  float skid = 0;                // 0 = rolling with full grip .. 1 = sliding
};

class WheelCollider : public Component {
 public:
  ~WheelCollider() override;

  // Metres. Usually 0.2..0.35 for our three-wheelers.
  float radius() const { return radius_; }
  void setRadius(float metres);
  // Suspension travel, metres.
  float suspensionDistance() const { return suspensionDistance_; }
  void setSuspensionDistance(float metres);
  // Spring rate in N/m and damper rate in N·s/m of this wheel's suspension.
  float suspensionSpring() const { return spring_; }
  void setSuspensionSpring(float newtonsPerMetre);
  float suspensionDamper() const { return damper_; }
  void setSuspensionDamper(float newtonSecondsPerMetre);
  // Tyre grip: the friction coefficient against the ground, about 1 on asphalt.
  float grip() const { return grip_; }
  void setGrip(float coefficient);
  // How much the tyre's side force rolls the chassis: 1 = at the contact point (real), 0 = at the
  // centre of mass (no roll). Low values keep a narrow three-wheeler on its wheels.
  float rollInfluence() const { return rollInfluence_; }
  void setRollInfluence(float fraction);

  // Inputs for the next physics step.
  float motorTorque = 0;  // N·m at the axle; negative drives backwards
  float brakeTorque = 0;  // N·m, 0 or more
  float steerAngle = 0;   // degrees; positive turns right

  bool isGrounded() const;
  // The ground under the wheel after the last physics step; false (and `hit` untouched) when none.
  bool getGroundHit(WheelHit& hit) const;
  // Where the wheel is and how it is turned (steering and rolling), in world space.
  void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
  // Rolling speed in revolutions per minute (positive forwards).
  float rpm() const;
  // 0 = suspension fully extended (or in the air) .. 1 = fully compressed.
  float compression() const;
  Rigidbody* attachedRigidbody() const;

  // Internal: the world's record of this component, null while out of the world.
  WheelSlot* slot() const { return slot_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 private:
  friend class PhysicsWorld;
  void changed();
  WheelSlot* slot_ = nullptr;
  float radius_ = 0.3f;
  float suspensionDistance_ = 0.2f;
  float spring_ = 20000;
  float damper_ = 1500;
  float grip_ = 1.1f;
  float rollInfluence_ = 0.1f;
};

}  // namespace fm
