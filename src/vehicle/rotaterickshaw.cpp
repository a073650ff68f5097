#include "vehicle/rotaterickshaw.h"

#include "platform/core/Time.h"

namespace fm {

void rotaterickshaw::update() {
  // A turn about (0, 0, -1) is a negative roll.
  transform().rotate({0, 0, -speed * time().deltaTime()}, Space::Self);
}

void rotaterickshaw::describe(FieldList& fields) const {
  fields.add("speed", speed);
}

}  // namespace fm
