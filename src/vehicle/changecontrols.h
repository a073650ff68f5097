// The steering-mode button: each press switches the vehicle kit between tilt steering (the
// device's sideways tilt) and steering with its on-screen left and right buttons. `counter` counts
// the presses since it last wrapped: 1 means this component switched tilt on. It starts at 0 with
// each scene while the kit's flags last the whole run, so after a scene load with tilt still on the
// first press leaves tilt on and the second switches it off.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace fm {

class changecontrols : public Component {
 public:
  std::int32_t counter = 0;

  void changeControls();

  void start() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
