/*
 * Asks the physics wheel for its world pose and passes on the rotation alone; the position is
 * fetched with it and dropped.
 */
#include "vehicle/qingchirotation.h"

#include "platform/physics/WheelCollider.h"

namespace fm {

void qingchirotation::update() {
  if (!tyre || !tyree) return;
  glm::vec3 position;
  glm::quat rotation;
  tyre->getWorldPose(position, rotation);
  tyree->transform().setRotation(rotation);
}

void qingchirotation::describe(FieldList& fields) const {
  fields.add("tyre", tyre);
  fields.add("tyree", tyree);
  fields.add("speed", speed);
}

}  // namespace fm
