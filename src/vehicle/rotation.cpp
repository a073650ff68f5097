/*
 * Copies local angles, so the two parts match relative to their own parents, not in the world.
 */
#include "vehicle/rotation.h"

namespace fm {

void rotation::update() {
  if (!tyre) return;
  transform().setLocalEulerAngles(tyre->transform().localEulerAngles());
}

void rotation::describe(FieldList& fields) const {
  fields.add("tyre", tyre);
}

}  // namespace fm
