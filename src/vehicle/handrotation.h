// Turns the driver's hands against the steered wheel, mirroring handlerotation: local roll (z) is
// minus the steer angle, held within 13 degrees either way.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class WheelCollider;

class handrotation : public Component {
 public:
  Handle<WheelCollider> tyre;  // the steered wheel

  static constexpr float kMaxTurn = 13;  // degrees

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
