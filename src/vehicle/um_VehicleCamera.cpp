/*
 * Places the camera afresh each frame from the target's position and yaw plus two player offsets,
 * tempRotation and tempheight. ChangeCameraView loads the distance and height that lateUpdate
 * uses, and start and changeTarget call it when the target has CameraViews. lateUpdate runs after
 * the updates, while update itself just runs down the timer that ResetPosition fills.
 */
#include "vehicle/um_VehicleCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/InputAxes.h"
#include "platform/services/Log.h"
#include "vehicle/CameraViews.h"

namespace fm {

void um_VehicleCamera::start() {
  // The check spares a target without CameraViews the warning at start.
  if (target && target->getComponent<CameraViews>()) ChangeCameraView();
  _Controller = target ? target->getComponent<VehicleController>() : nullptr;
  // Comes after the view change, which may have replaced height.
  tempheight = height;
}

void um_VehicleCamera::ChangeCameraView() {
  const CameraViews* views = target ? target->getComponent<CameraViews>() : nullptr;
  if (!views || views->CamViews.empty()) {
    if (!reportedNoViews_)
      engine().log().warning("ORBITCAMERA: the target has no camera views; distance and height stay as they are");
    reportedNoViews_ = true;
    return;
  }
  cam = views->CamViews;
  const int count = static_cast<int>(cam.size());
  if (_viewCounter < 0 || _viewCounter >= count) _viewCounter = 0;
  const CamConfig& v = cam[static_cast<std::size_t>(_viewCounter)];
  distance = v.distance;
  // tempheight keeps its value here, so the new height shows after a reset or once a drag clamps
  // to it.
  height = v.height;
  rotationDamping = v.rotationDamping;
  heightDamping = v.heightDamping;
  if (pivot) pivot->transform().setEulerAngles(v.pivotRotation);
  // With three views, successive calls apply 0, 1, 2 and then 0 again.
  _viewCounter = _viewCounter < count - 1 ? _viewCounter + 1 : 0;
}

void um_VehicleCamera::ResetPosition() {
  // A first tap leaves 1, which update drains by one per second. A tap 0.4 s later makes 1.6 and
  // resets; one 0.6 s later makes 1.4 and does not.
  tapGap += 1;
  if (tapGap >= kDoubleTap) {
    tapGap = 0;
    tempheight = height;
    tempRotation = 0;
  }
}

void um_VehicleCamera::changeTarget(GameObject* Traget) {
  if (!Traget) return;
  target = Traget;
  if (Traget->getComponent<CameraViews>()) ChangeCameraView();
  _Controller = Traget->getComponent<VehicleController>();
}

void um_VehicleCamera::update() {
  if (tapGap > 0) tapGap -= time().deltaTime();
}

void um_VehicleCamera::lateUpdate() {
  if (!target) return;
  const InputAxes& axes = engine().input();
  const Transform& t = target->transform();
  if (const float h = axes.getAxis("Horizontal1"); h != 0) tempRotation += kDegreesPerFrame * h;
  // Takes just the yaw, so the vehicle's pitch and roll do not swing the camera.
  const glm::quat orbit = quatFromEuler({0, t.eulerAngles().y + tempRotation, 0});
  if (const float v = axes.getAxis("Vertical1"); v != 0) tempheight = glm::clamp(tempheight + v, height, MaxHeight);
  const glm::vec3 at = t.position();
  glm::vec3 position = at - orbit * kForward * distance;
  position.y = at.y + tempheight;
  transform().setPosition(position);
  transform().lookAt(at);
}

void um_VehicleCamera::describe(FieldList& fields) const {
  fields.add("target", target);
  fields.add("pivot", pivot);
  fields.add("distance", distance);
  fields.add("height", height);
  fields.add("MaxHeight", MaxHeight);
  fields.add("tempheight", tempheight);
  fields.add("tempRotation", tempRotation);
  fields.add("_viewCounter", _viewCounter);
  fields.add("tapGap", tapGap);
  fields.add("enabled", enabled());
}

}  // namespace fm
