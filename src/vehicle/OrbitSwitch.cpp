#include "vehicle/OrbitSwitch.h"

#include "state/constants.h"
#include "vehicle/SmooothFollow.h"
#include "vehicle/um_VehicleCamera.h"

namespace fm {

bool OrbitSwitch::orbiting() const {
  return orbit && orbit->enabled();
}

void OrbitSwitch::start() {
  if (dragArea) dragArea->setActive(orbiting());
}

void OrbitSwitch::setOrbit(bool on) {
  if (!orbit || !chase) return;
  orbit->setEnabled(on);
  chase->setEnabled(!on);
  if (dragArea) dragArea->setActive(on);
}

void OrbitSwitch::ChangeCameraView() {
  if (!orbit || !chase) return;
  if (constants::triggerenter) return;  // the fixed view holds the camera
  if (!orbiting()) {
    // Its start applies the first view; after that each switch back starts again at view 0.
    if (orbit->started()) orbit->ChangeCameraView();
    setOrbit(true);
  } else if (orbit->_viewCounter == 0) {
    setOrbit(false);  // every view has been shown
  } else {
    orbit->ChangeCameraView();
  }
}

void OrbitSwitch::update() {
  if (constants::triggerenter && orbiting()) {
    setOrbit(false);
    resumeOrbit_ = true;
  } else if (resumeOrbit_ && !constants::triggerenter && chase && chase->enabled()) {
    setOrbit(true);
    resumeOrbit_ = false;
  }
}

void OrbitSwitch::describe(FieldList& fields) const {
  fields.add("orbiting", orbiting());
  fields.add("resumeOrbit", resumeOrbit_);
}

}  // namespace fm
