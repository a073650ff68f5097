// The fixed camera view while passengers board or leave: holds the camera at `point` aimed at the
// vehicle. Shares its object with SmooothFollow and hands back to it once constants::triggerenter
// is clear; the vehicle driving off faster than 2 m/s clears that flag.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class disablesmoothfollow : public Component {
 public:
  Handle<GameObject> point;   // the viewpoint
  Handle<GameObject> target;  // the vehicle (with its rigid body)

  // Above this speed (m/s) the vehicle is driving off and the fixed view ends.
  static constexpr float kDriveOffSpeed = 2.0f;

  void lateUpdate() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
