// Turns the handlebar with the steered wheel: its local roll (z) follows the wheel's steer angle,
// held within 13 degrees either way so the bar never swings past the rider's reach.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class WheelCollider;

class handlerotation : public Component {
 public:
  Handle<WheelCollider> tyre;  // the steered wheel

  static constexpr float kMaxTurn = 13;  // degrees

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
