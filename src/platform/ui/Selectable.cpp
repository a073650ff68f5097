/*
 * Tracks which pointers hold a control. The list is updated before the subclass hook runs, so
 * pressed() already shows the new state inside pointerDown and pointerUp.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace fm {

void Selectable::setInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  if (!on) cancelPresses();
}

bool Selectable::pressedBy(int pointerId) const {
  return std::find(pointers_.begin(), pointers_.end(), pointerId) != pointers_.end();
}

void Selectable::onDisable() {
  cancelPresses();
}

void Selectable::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("interactable", interactable_);
  fields.add("pressed", pressed());
}

void Selectable::dispatchDown(const PointerEvent& event) {
  // Keeps each id in the list once, even if a second down arrives without an up.
  if (!pressedBy(event.pointerId)) pointers_.push_back(event.pointerId);
  pointerDown(event);
}

void Selectable::dispatchMove(const PointerEvent& event) {
  pointerMove(event);
}

void Selectable::dispatchUp(const PointerEvent& event, bool over) {
  std::erase(pointers_, event.pointerId);
  pointerUp(event, over);
}

void Selectable::cancelPresses() {
  if (pointers_.empty()) return;
  // Cleared before the hook, so a cancel triggered from inside pressCancelled returns at once.
  pointers_.clear();
  pressCancelled();
}

}  // namespace fm
