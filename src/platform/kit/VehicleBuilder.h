// Builds a drivable vehicle from a tuning: a Rigidbody with its mass and centre of mass, the chassis
// BoxCollider, the three WheelColliders (children "FrontWheel", "RearWheelLeft", "RearWheelRight"
// under "Wheels") and a VehicleController set up with them. Tests use it, and content uses it under
// its own models.
//
// Into an existing root the parts are appended after its children, so a layout that gives the first
// children fixed roles must create those first. The root keeps its name, tag and pose.
#pragma once

#include "platform/kit/VehicleTuning.h"

namespace fm {

class Engine;
class GameObject;
class VehicleController;

class VehicleBuilder {
 public:
  // A new root named after the tuning at `position`, facing +z.
  static GameObject* build(Engine& engine, const VehicleTuning& tuning,
                           const glm::vec3& position = glm::vec3(0));
  // Adds the vehicle's parts to `root`; returns its controller.
  static VehicleController* buildInto(GameObject& root, const VehicleTuning& tuning);
};

}  // namespace fm
