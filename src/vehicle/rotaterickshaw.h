// Turns its object `speed` degrees per second of game time about its local back axis (0, 0, -1):
// a turntable or spinning display that keeps its pace at any frame rate and stops when the game does.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class rotaterickshaw : public Component {
 public:
  float speed = 0;  // degrees per second

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
