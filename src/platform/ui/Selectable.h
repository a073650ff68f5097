// Base of the UI controls that take the pointer: Button, Slider, DragArea (and the vehicle kit's
// on-screen buttons). UiSystem routes each pointer to the topmost control under it; see UiSystem.h.
//
// A control is pressed by each pointer that went down on it until that pointer comes up. Making it
// non-interactable, disabling it or deactivating its object cancels its presses: it forgets them
// without any pointer-up or click, and a later release of those pointers reaches it no more.
// Subclasses that override onDisable must call Selectable::onDisable.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace fm {

struct PointerEvent {
  int pointerId = 0;
  // Screen pixels, origin at the window's lower-left corner, y up.
  glm::vec2 position{0};
  // Where this pointer went down, screen pixels.
  glm::vec2 pressPosition{0};
  // Movement since this pointer's previous event, screen pixels.
  glm::vec2 delta{0};
  // `position` in canvas units.
  glm::vec2 canvasPosition{0};
};

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  // Turning it off cancels the presses it holds.
  void setInteractable(bool on);
  // True while at least one pointer holds it down.
  bool pressed() const { return !pointers_.empty(); }
  bool pressedBy(int pointerId) const;
  // Active in the scene, enabled and interactable: a pointer that reaches it is acted on.
  bool acceptsPointer() const { return interactable_ && isActiveAndEnabled(); }

  void onDisable() override;
  void describe(FieldList& fields) const override;

 protected:
  // Called with the control accepting the pointer.
  virtual void pointerDown(const PointerEvent& event) {}
  virtual void pointerMove(const PointerEvent& event) {}
  // `over`: the pointer came up over this control (a click for buttons).
  virtual void pointerUp(const PointerEvent& event, bool over) {}
  // Presses were forgotten (see above).
  virtual void pressCancelled() {}

 private:
  friend class UiSystem;
  void dispatchDown(const PointerEvent& event);
  void dispatchMove(const PointerEvent& event);
  void dispatchUp(const PointerEvent& event, bool over);
  void cancelPresses();

  std::vector<int> pointers_;
  bool interactable_ = true;
};

}  // namespace fm
