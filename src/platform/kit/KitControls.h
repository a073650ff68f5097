// Lays out the kit's on-screen controls by the steering flags, every frame. It looks for the
// objects named "Left", "Right", "Brake" and "SteeringWheel" among its object's descendants:
//   - tilt steering on: wheel and left / right buttons hidden, the brake button in the left
//     button's place;
//   - on-screen wheel on (tilt off): the wheel shown, left / right hidden, brake in its own place;
//   - both off: left / right shown, wheel hidden, brake in its own place.
// The places are the RectTransform layouts the controls had when this component was created.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class RectTransform;

class KitControls : public Component {
 public:
  void awake() override;
  void update() override;

  // What the last layout did, for tests and scripts.
  bool brakeInLeftPlace() const { return brakeInLeftPlace_; }

 private:
  struct Place {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{0};
    bool valid = false;
  };
  static Place placeOf(const RectTransform* rect);
  static void apply(RectTransform& rect, const Place& place);
  void find();
  Handle<GameObject> left_, right_, brake_, wheel_;
  Place brakeHome_, leftHome_;
  bool brakeInLeftPlace_ = false;
};

}  // namespace fm
