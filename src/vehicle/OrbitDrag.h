// The orbit camera's touch area: dragging feeds the virtual axes "Horizontal1" (sideways: orbit yaw)
// and "Vertical1" (up and down: height) for the frames the finger moves, and each touch counts as
// a tap for the orbit's double-tap reset.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace fm {

class um_VehicleCamera;

class OrbitDrag : public Component {
 public:
  Handle<um_VehicleCamera> orbit;

  // Axis values per canvas unit moved in one frame: 0.1 turns the orbit 0.3 degrees per unit and
  // 0.02 raises it 2 cm per unit (a 360-unit drag from the bottom of the view to its top: 7 m).
  static constexpr float kYawPerUnit = 0.1f;
  static constexpr float kHeightPerUnit = 0.02f;

  void awake() override;
  void update() override;

 private:
  glm::vec2 moved_{0};  // canvas units since the last frame
  bool feeding_ = false;
};

}  // namespace fm
