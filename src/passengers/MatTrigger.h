// A one-shot contact trigger for loose props: the first collision with anything but the ground it
// stands on ("matCarrier") or another prop ("material") detaches it from its parent, keeping its
// place in the world, and fires its event (the scene makes it fall, plays a sound, ...). It never
// re-arms.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace fm {

class MatTrigger : public Component {
 public:
  UiEvent<> onTrigger;       // what happens when it fires, set by the scene
  bool isTriggered = false;  // fired; never cleared

  void onCollisionEnter(const Collision& collision) override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
