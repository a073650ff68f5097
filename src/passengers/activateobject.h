// Switches a scene object on when it starts: a part of the scene built switched off (so that its
// colliders and sequences wait) comes alive with the scene's first frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class activateobject : public Component {
 public:
  Handle<GameObject> enviornment;

  void start() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
