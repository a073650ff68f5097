// Spins its object 10 degrees a frame about its local x axis: a display wheel that turns faster
// the faster the game draws (twice as far per second at 60 frames per second as at 30).
#pragma once

#include "platform/core/Component.h"

namespace fm {

class rickshawtyresrot : public Component {
 public:
  static constexpr float kDegreesPerFrame = 10;

  void update() override;
};

}  // namespace fm
