// Keeps a clear line of sight from the camera that follows the vehicle (chase, fixed boarding
// view, orbit) to the vehicle: after those have placed the camera (late step), a sphere swept from
// just above the vehicle out to the camera against the still scenery finds any wall or building in
// between, and the camera comes in along that line to stand clear of it at once (the closer it
// comes, the more it looks past the vehicle at the street ahead, over the cab instead of into its
// canopy); when the way is clear again it goes back out smoothly. It sits on the camera's object after the followers, and
// before they run again it puts the camera back where they left it, so their own follow rules (which
// read the camera's pose) never see the pull; a camera that something else moved meanwhile is left
// where it was put.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class CameraClearance : public Component {
 public:
  Handle<GameObject> target;  // the vehicle the followers aim at
  float focusHeight = 1.6f;   // metres above the target's origin the sweep starts from: over the cab
  float radius = 0.35f;       // metres: the camera's clearance from any wall (its near clip is 0.3)
  float closest = 0.8f;       // metres from the focus the camera may come in to
  float returnRate = 2.5f;    // per second: the fraction of the way back out taken each second

  void update() override;
  void lateUpdate() override;
  void describe(FieldList& fields) const override;

  // Metres the camera stands in from where the followers put it this frame; 0 when the way is clear.
  float pull() const { return pull_; }
  bool pulledIn() const { return pulled_; }

 private:
  glm::vec3 followPosition_{0};
  glm::vec3 pulledPosition_{0};
  glm::quat followRotation_{1, 0, 0, 0};
  float pull_ = 0;
  bool pulled_ = false;
};

}  // namespace fm
