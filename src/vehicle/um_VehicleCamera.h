// The orbit camera: rigidly behind the vehicle's heading plus an orbit yaw the player adds by
// dragging ("Horizontal1", 3 degrees a frame at full deflection), at a height the player drags
// between the view's height and MaxHeight ("Vertical1", metres a frame). No damping: it turns with
// the vehicle in the same frame. A double tap (two ResetPosition calls within 0.5 s of game time)
// puts it back behind the vehicle at the view's height; ChangeCameraView steps through the views
// of the vehicle's CameraViews.
//
// A vehicle without CameraViews (or with an empty list) keeps the camera's current distance and
// height, and a view counter left past the end of a new target's list starts again at its first view.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "vehicle/CamConfig.h"

namespace fm {

class VehicleController;

class um_VehicleCamera : public Component {
 public:
  // --- fields, in the game's declaration order ---
  Handle<GameObject> target;  // the vehicle
  float Rotation = 0;         // not used by the orbit
  Handle<GameObject> pivot;   // takes the view's pivotRotation
  float distance = 10;        // metres, the current view's
  float height = 5;           // metres, the current view's: lowest orbit height and reset value
  float MaxHeight = 12;       // metres, highest orbit height
  float rotationDamping = 0;
  float heightDamping = 0;
  std::vector<CamConfig> cam;  // the target's views
  float tempheight = 0;        // metres above the vehicle's origin
  float tempRotation = 0;      // degrees added to the vehicle's yaw; unbounded
  int _viewCounter = 0;        // the view the next change applies
  float tapGap = 0;            // double-tap timer
  Handle<VehicleController> _Controller;

  static constexpr float kDegreesPerFrame = 3;  // orbit yaw at full "Horizontal1"
  static constexpr float kDoubleTap = 1.5f;     // tapGap at which a tap resets (two taps, 0.5 s apart at most)

  void ChangeCameraView();
  void ResetPosition();
  void changeTarget(GameObject* Traget);

  void start() override;
  void update() override;
  void lateUpdate() override;
  void describe(FieldList& fields) const override;

 private:
  bool reportedNoViews_ = false;
};

}  // namespace fm
