// Holds one of its object's local Euler angles at 0 every frame, whatever its parents do (a part
// that must not roll with the wheel it rides on).
#pragma once

#include "platform/core/Component.h"

namespace fm {

class stoprotation : public Component {
 public:
  enum class axis : int { x = 0, y = 1, z = 2 };

  axis vectoraxis = axis::x;  // the local Euler angle held at 0; any other value holds none

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
