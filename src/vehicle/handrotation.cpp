/*
 * Rewrites the local roll alone and keeps the other two angles: a steer of 8 degrees gives -8, one
 * of 30 gives -13.
 */
#include "vehicle/handrotation.h"

#include <glm/glm.hpp>

#include "platform/physics/WheelCollider.h"

namespace fm {

void handrotation::update() {
  if (!tyre) return;
  const glm::vec3 kept = transform().localEulerAngles();
  transform().setLocalEulerAngles({kept.x, kept.y, glm::clamp(-tyre->steerAngle, -kMaxTurn, kMaxTurn)});
}

void handrotation::describe(FieldList& fields) const {
  fields.add("tyre", tyre);
}

}  // namespace fm
