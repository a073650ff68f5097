/*
 * Adds one fixed turn per update, with no frame time in it, unless the shared stop flag is set.
 */
#include "vehicle/carstyrerotation.h"

namespace fm {

void carstyrerotation::update() {
  if (constants::splinestop) return;
  transform().rotate(constants::GetValue(myDirection) * speed, Space::Self);
}

void carstyrerotation::describe(FieldList& fields) const {
  fields.add("myDirection", myDirection);
  fields.add("speed", speed);
}

}  // namespace fm
