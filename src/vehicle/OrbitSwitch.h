// The camera-view button of the gameplay HUD (and the C key): from the chase camera it switches to
// the orbit camera at the vehicle's first view; each further press steps to the next view, and a
// press after the last view returns to the chase camera. The orbit's drag area is shown only while
// the orbit camera is on.
//
// Boarding and alighting keep their fixed view: while constants::triggerenter is set the orbit
// camera hands over to the chase camera (which passes to its fixed view), and takes over again
// once the fixed view has ended.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class SmooothFollow;
class um_VehicleCamera;

class OrbitSwitch : public Component {
 public:
  Handle<SmooothFollow> chase;
  Handle<um_VehicleCamera> orbit;
  Handle<GameObject> dragArea;  // the orbit's touch area

  void ChangeCameraView();
  bool orbiting() const;

  void start() override;
  void update() override;
  void describe(FieldList& fields) const override;

 private:
  void setOrbit(bool on);
  bool resumeOrbit_ = false;  // the orbit was on when the fixed view took over
};

}  // namespace fm
