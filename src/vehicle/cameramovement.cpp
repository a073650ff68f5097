/*
 * Moves the object a share of the remaining gap per update, so it starts fast and slows as it
 * nears the point. With the chosen point unset it stays where it is.
 */
#include "vehicle/cameramovement.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"

namespace fm {

void cameramovement::start() {
  startpoint = true;
}

void cameramovement::update() {
  const float dt = time().deltaTime();
  if (startpoint) {
    if (point2)
      transform().setPosition(lerpClamped(transform().position(), point2->transform().position(), dt));
  } else if (point1) {
    // At 0.02 s a frame this closes 4% of the gap, against 2% toward point2.
    transform().setPosition(lerpClamped(transform().position(), point1->transform().position(), 2 * dt));
  }
}

void cameramovement::describe(FieldList& fields) const {
  fields.add("point1", point1);
  fields.add("point2", point2);
  fields.add("startpoint", startpoint);
}

}  // namespace fm
