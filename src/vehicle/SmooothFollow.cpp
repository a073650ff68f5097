/*
 * Steers the chase camera once per late update: find the target, hand over if the fixed view is
 * due, choose the rear or front side, then let follow ease the camera there. The target is looked
 * up again while missing, whereas the body that gives the speed is looked up only in start.
 */
#include "vehicle/SmooothFollow.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"
#include "state/constants.h"
#include "vehicle/disablesmoothfollow.h"

namespace fm {

void SmooothFollow::start() {
  GameObject* player = engine().findWithTag("Player");
  rb = player ? player->getComponent<Rigidbody>() : nullptr;
  if (!rb)
    engine().log().warning(
        "CAMERA: no vehicle with a rigid body tagged \"Player\"; the front view stays off");
}

// Easing starts from the camera's present pose, so nothing is stored between frames. With a rate
// of 5 and dt 0.02 a tenth of the gap closes: 90 degrees becomes 81.
void SmooothFollow::follow(Transform& camera, const glm::vec3& targetPosition, float targetYaw,
                           float dt) const {
  const float wantedYaw = targetYaw + Rotation;
  const float wantedHeight = targetPosition.y + height;
  float currentYaw = camera.eulerAngles().y;
  float currentHeight = camera.position().y;
  currentYaw = lerpAngle(currentYaw, wantedYaw, rotationDamping * dt);
  currentHeight = lerpClamped(currentHeight, wantedHeight, heightDamping * dt);
  // Distance is not eased. The yaw-only rotation gives a level offset, and the eased height then
  // replaces y.
  glm::vec3 position = targetPosition - quatFromEuler({0, currentYaw, 0}) * kForward * distance;
  position.y = currentHeight;
  camera.setPosition(position);
  camera.lookAt(targetPosition);
}

void SmooothFollow::lateUpdate() {
  if (!target) target = engine().findWithTag("Player");
  if (constants::triggerenter) {
    if (auto* fixedView = getComponent<disablesmoothfollow>()) fixedView->setEnabled(true);
    // The rest of this call still runs, so the camera takes one more follow step.
    setEnabled(false);
  }
  const float speed = rb ? glm::length(rb->velocity()) : 0.0f;
  // Between the two speed limits the current side is kept, which stops the view flipping back and
  // forth. Only the wanted yaw jumps by 180; follow spreads the swing over later frames.
  if (Rotation == 0 && speed < kStandstillSpeed && constants::reverse && !constants::pickupreached) {
    Rotation = 180;
  } else if (Rotation == 180 && speed > kFrontViewOffSpeed && !constants::reverse) {
    Rotation = 0;
  }
  if (!target) return;
  const Transform& t = target->transform();
  follow(transform(), t.position(), t.eulerAngles().y, time().deltaTime());
}

void SmooothFollow::describe(FieldList& fields) const {
  fields.add("Rotation", Rotation);
  fields.add("rotationDamping", rotationDamping);
  fields.add("target", target);
  fields.add("distance", distance);
  fields.add("height", height);
  fields.add("heightDamping", heightDamping);
  fields.add("rb", rb);
}

}  // namespace fm
