#include "vehicle/OrbitDrag.h"

#include "platform/core/Engine.h"
#include "platform/services/InputAxes.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/um_VehicleCamera.h"

namespace fm {

void OrbitDrag::awake() {
  auto* area = getComponent<DragArea>();
  if (!area) return;
  Handle<OrbitDrag> self(this);
  area->onBeginDrag().addListener([self](const PointerEvent&) {
    if (self && self->orbit) self->orbit->ResetPosition();
  });
  area->onDrag().addListener([self](const PointerEvent& e) {
    if (!self) return;
    // Screen pixels to canvas units, so the feel does not change with the window's size.
    const float perPixel = self->engine().ui().canvasSize().y / static_cast<float>(self->engine().ui().screenSize().y);
    self->moved_ += e.delta * perPixel;
  });
}

void OrbitDrag::update() {
  InputAxes& axes = engine().input();
  if (moved_ != glm::vec2(0)) {
    // Dragging right swings the camera to the right round the vehicle, dragging up raises it.
    axes.setAxis("Horizontal1", moved_.x * kYawPerUnit);
    axes.setAxis("Vertical1", moved_.y * kHeightPerUnit);
    moved_ = glm::vec2(0);
    feeding_ = true;
  } else if (feeding_) {
    // Let go of the axes once, so that other sources (a script, a stick) keep theirs.
    axes.setAxis("Horizontal1", 0);
    axes.setAxis("Vertical1", 0);
    feeding_ = false;
  }
}

}  // namespace fm
