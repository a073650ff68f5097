// Keeps the guide arrow out of the HUD's top band (the parking meter, the timer and the buttons)
// in whatever view the player has: where the arrow over the vehicle would be drawn into the band,
// it comes down the screen to just under it, floated a little nearer the camera than its place
// over the vehicle so that the canopy does not hide it, and goes back up when the view allows.
// It moves only the arrow's position; which way it points stays the Arrow's.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fm {

class GuideArrowClearance : public Component {
 public:
  // The lowest the arrow's middle may be drawn under the screen's top edge, as a fraction of the
  // screen's height: the HUD's top row reaches 110 of 720 units, and the arrow is drawn up to 80 tall.
  float topBand = 0.21f;
  float pullIn = 1.5f;  // m nearer the camera than the arrow's own place, while moved
  float rate = 10;      // per second, how fast it follows its goal

  void start() override;
  void lateUpdate() override;
  void describe(FieldList& fields) const override;

 private:
  glm::vec3 home_{0};    // the arrow's own place in its vehicle's axes
  glm::vec3 offset_{0};  // how far it is moved from there, vehicle axes
};

}  // namespace fm
