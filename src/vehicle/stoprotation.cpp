/*
 * Reads the local Euler angles, zeroes the chosen one and writes all three back.
 */
#include "vehicle/stoprotation.h"

#include <glm/glm.hpp>

namespace fm {

void stoprotation::update() {
  const int held = static_cast<int>(vectoraxis);
  // An enum can carry a number outside its names, which would index past the vector.
  if (held < 0 || held > 2) return;
  glm::vec3 euler = transform().localEulerAngles();
  euler[held] = 0;
  transform().setLocalEulerAngles(euler);
}

void stoprotation::describe(FieldList& fields) const {
  fields.add("vectoraxis", vectoraxis);
}

}  // namespace fm
