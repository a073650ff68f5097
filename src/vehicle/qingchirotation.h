// Turns a visible wheel as its physics wheel turns (rolling and steering): the visible wheel takes
// the physics wheel's world rotation each frame. Its position stays where the model put it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class WheelCollider;

class qingchirotation : public Component {
 public:
  Handle<WheelCollider> tyre;  // the physics wheel
  Handle<GameObject> tyree;    // the visible wheel
  float speed = 0;             // kept for the scene data; the wheel's own pose sets the spin

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
