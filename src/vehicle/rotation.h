// Copies another part's local Euler angles onto its own object every frame (a mudguard that turns
// with its wheel, a second hand that follows the first).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class rotation : public Component {
 public:
  Handle<GameObject> tyre;  // the part whose rotation is copied

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
