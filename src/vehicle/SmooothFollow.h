// The chase camera: follows the vehicle from `distance` metres behind and `height` metres above,
// closing the fraction rate x frame time (at most 1) of the yaw and height gaps each frame.
// Reversing from a standstill swings it to the front (Rotation 180); driving forward faster than 1
// brings it back. While constants::triggerenter is set it hands over to disablesmoothfollow on the
// same object (the fixed view during boarding and leaving).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Rigidbody;

class SmooothFollow : public Component {
 public:
  // --- fields, in the game's declaration order ---
  float Rotation = 0;         // degrees added to the vehicle's yaw: 0 behind, 180 in front
  float rotationDamping = 0;  // yaw follow rate per second (14 fast, 5 medium, 1 slow)
  Handle<GameObject> target;  // the vehicle; looked up by tag "Player" while missing
  float distance = 10;        // metres, horizontal
  float height = 5;           // metres above the target's origin
  float heightDamping = 0;    // height follow rate per second
  Handle<Rigidbody> rb;       // the vehicle's body, taken once at start

  // Below this speed (m/s) a held reverse swings the camera to the front.
  static constexpr float kStandstillSpeed = 0.01f;
  // Above this speed (m/s) without reverse the camera returns behind.
  static constexpr float kFrontViewOffSpeed = 1.0f;

  void start() override;
  void lateUpdate() override;
  void describe(FieldList& fields) const override;

  // One step of the camera for a target at `targetPosition` with world yaw `targetYaw` (degrees):
  // moves `camera` from where it is and aims it. Used by lateUpdate; public for tests.
  void follow(Transform& camera, const glm::vec3& targetPosition, float targetYaw, float dt) const;
};

}  // namespace fm
