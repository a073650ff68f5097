// Spins a traffic car's tyre about one of its local axes, `speed` degrees per frame (so the spin
// follows the frame rate), and holds it still while constants::splinestop says the car waits for
// the player.
#pragma once

#include "platform/core/Component.h"
#include "state/constants.h"

namespace fm {

class carstyrerotation : public Component {
 public:
  using Directions = fm::Directions;

  Directions myDirection = Directions::right;  // local axis to spin about; others give no turn
  float speed = 0;                             // degrees per frame

  void update() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
