// One view of the orbit camera, as a vehicle's CameraViews lists them.
#pragma once

#include <glm/glm.hpp>

namespace fm {

struct CamConfig {
  float distance = 10;            // metres, horizontal, from the camera to the vehicle
  float height = 5;               // metres above the vehicle: the lowest orbit height and its reset value
  float rotationDamping = 0;      // copied into the camera
  float heightDamping = 0;        // copied into the camera
  glm::vec3 pivotRotation{0};     // world Euler angles, degrees, given to the camera's pivot
};

}  // namespace fm
