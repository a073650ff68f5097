// Spins a traffic car's tyre about one of its local axes, `speed` degrees per frame (so the spin
// follows the frame rate), and holds it still while constants::splinestop says the car waits for
// the player.
#pragma once

#include <glm/gtc/quaternion.hpp>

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

 private:
  // The same turn every frame: worked out again only when the axis or the speed changes.
  glm::vec3 turnDegrees_{0};
  glm::quat turn_{1, 0, 0, 0};
};

}  // namespace fm
