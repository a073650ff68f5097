/*
 * Turns a drag into a wheel angle by adding up the pointer's movement around the rectangle's
 * middle. Pointer events change the angle while the wheel is held, and update winds it back once
 * it is not.
 */
#include "platform/kit/KitSteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/kit/KitSettings.h"
#include "platform/ui/RectTransform.h"

namespace fm {

void KitSteeringWheel::awake() {
  KitSettings::of(engine()).registerWheel(*this);
}

void KitSteeringWheel::onDestroy() {
  KitSettings::of(engine()).unregisterWheel(*this);
}

float KitSteeringWheel::pointerAngle(const PointerEvent& event) const {
  const RectTransform* rect = getComponent<RectTransform>();
  const glm::vec2 centre = rect ? rect->rect().center() : glm::vec2(0);
  const glm::vec2 d = event.canvasPosition - centre;
  // 0 straight up, growing clockwise.
  return glm::degrees(std::atan2(d.x, d.y));
}

void KitSteeringWheel::pointerDown(const PointerEvent& event) {
  grabAngle_ = pointerAngle(event);
}

void KitSteeringWheel::pointerMove(const PointerEvent& event) {
  const float a = pointerAngle(event);
  // Adding steps lets the wheel pass the half turn that is the most a single pointer angle can
  // express.
  angle_ = std::clamp(angle_ + deltaAngle(grabAngle_, a), -maxAngle, maxAngle);
  // Moves on even when the angle is clamped, so dragging back from the stop turns the wheel at
  // once.
  grabAngle_ = a;
}

void KitSteeringWheel::pointerUp(const PointerEvent& event, bool) {
  pointerMove(event);
}

// Nothing to undo here: update starts the return when pressed() is false.
void KitSteeringWheel::pressCancelled() {}

void KitSteeringWheel::update() {
  if (!pressed()) angle_ = moveTowards(angle_, 0, returnSpeed * time().deltaTime());
}

void KitSteeringWheel::describe(FieldList& fields) const {
  Selectable::describe(fields);
  fields.add("angle", angle_);
  fields.add("value", value());
}

}  // namespace fm
