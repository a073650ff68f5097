/*
 * Turns the tyre by a cached per-frame rotation, rebuilt when direction or speed changes.
 */
#include "vehicle/carstyrerotation.h"

#include "platform/core/MathUtil.h"

namespace fm {

void carstyrerotation::update() {
  if (constants::splinestop) return;
  const glm::vec3 degrees = constants::GetValue(myDirection) * speed;
  // Both cached values start as no turn, so a zero result needs no rebuild.
  if (degrees != turnDegrees_) {
    turnDegrees_ = degrees;
    turn_ = quatFromEuler(degrees);
  }
  // As Transform::rotate in the tyre's own axes.
  transform().setLocalRotation(transform().localRotation() * turn_);
}

void carstyrerotation::describe(FieldList& fields) const {
  fields.add("myDirection", myDirection);
  fields.add("speed", speed);
}

}  // namespace fm
