/*
 * A two-step cycle on a press counter that switches the kit's shared steering flags.
 */
#include "vehicle/changecontrols.h"

#include "platform/kit/KitSettings.h"

namespace fm {

void changecontrols::start() {
  counter = 0;
}

void changecontrols::changeControls() {
  KitSettings& kit = KitSettings::of(engine());
  const std::int32_t previous = counter;
  counter = previous + 1;
  // Both tests read the count from before this press; testing `counter` would let the first press
  // run both branches and undo itself.
  if (previous == 0) {
    if (kit.steeringWheel()) kit.setSteeringWheel(false);
    kit.setTiltSteering(true);
  }
  if (previous == 1) {
    kit.setTiltSteering(false);
    counter = 0;
  }
}

void changecontrols::describe(FieldList& fields) const {
  fields.add("counter", counter);
  fields.add("tiltSteering", KitSettings::of(engine()).tiltSteering());
}

}  // namespace fm
