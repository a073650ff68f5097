// Keeps its object at another object's local position every frame (a hand on a handlebar grip
// that moves with the steering). The local coordinates are copied as they are, so the two objects
// should share a parent.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class IKScript : public Component {
 public:
  Handle<GameObject> point;

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
