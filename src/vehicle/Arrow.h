// The guide arrow above the player's vehicle: each frame it turns toward its target, then picks
// the current objective for the next frame, the waiting passenger ("person1") while a pickup is
// out, else the drop zone ("droppoint") while a drop is out. With neither, or when the objective's
// object is not found, it keeps its last target for as long as that object exists.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Arrow : public Component {
 public:
  Handle<GameObject> target;  // what the arrow points at

  void SetTarget(GameObject* _target) { target = _target; }

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
