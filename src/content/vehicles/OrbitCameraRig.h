// The orbit camera as the gameplay scenes set it up: the vehicle's views (near, far, high), the
// orbit component beside the chase camera on the main camera, the HUD's camera-view button
// "ChangeCameraView" and the drag area "ResetPosition" over the middle of the view, clear of the
// driving buttons at the bottom corners and of the HUD's top row; and, last on the camera, its
// CameraClearance, which keeps walls from standing between whichever view follows and the vehicle.
#pragma once

#include <vector>

#include "vehicle/CamConfig.h"

namespace fm {

class Engine;
class GameObject;
class SmooothFollow;

namespace OrbitCameraRig {

// Near behind, farther and a little higher, and high above; for a vehicle whose chase view sits
// `chaseDistance` behind and `chaseHeight` above.
std::vector<CamConfig> standardViews(float chaseDistance, float chaseHeight);

// `button` is where the camera-view button goes (anchored to the top right of `hud`).
void build(Engine& engine, GameObject& camera, SmooothFollow& chase, GameObject& vehicle, GameObject& hud,
           std::vector<CamConfig> views);

}  // namespace OrbitCameraRig
}  // namespace fm
