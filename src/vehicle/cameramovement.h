// Glides its object toward point2 (fraction = frame time per frame) while `startpoint` is set, else
// toward point1 at twice that rate. Set true at start; only scene data ever clears it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class cameramovement : public Component {
 public:
  Handle<GameObject> point1;
  Handle<GameObject> point2;
  bool startpoint = false;

  void start() override;
  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
