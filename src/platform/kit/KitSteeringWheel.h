// The kit's on-screen steering wheel. Dragging turns it about the middle of its rectangle, up to
// maxAngle degrees either way; released, it turns back to the centre at returnSpeed degrees per
// second. value() is the angle over maxAngle, -1 (full left) .. 1 (full right). It steers only
// while the kit's on-screen wheel flag is set and tilt steering is off.
#pragma once

#include "platform/ui/Selectable.h"

namespace fm {

class KitSteeringWheel : public Selectable {
 public:
  float maxAngle = 270;
  float returnSpeed = 540;

  // Degrees, positive clockwise (to the right).
  float angle() const { return angle_; }
  float value() const { return maxAngle > 0 ? angle_ / maxAngle : 0; }

  void awake() override;
  void update() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 protected:
  void pointerDown(const PointerEvent& event) override;
  void pointerMove(const PointerEvent& event) override;
  void pointerUp(const PointerEvent& event, bool over) override;
  void pressCancelled() override;

 private:
  float pointerAngle(const PointerEvent& event) const;
  float angle_ = 0;
  float grabAngle_ = 0;  // pointer angle at the last event, degrees
};

}  // namespace fm
