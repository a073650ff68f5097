/*
 * Registers each canvas with the UI system in awake and removes it on destruction.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace fm {

bool Canvas::isRoot() const {
  // Starts at the parent, so the canvas's own component does not count against it.
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return false;
  return true;
}

void Canvas::awake() {
  engine().ui().registerCanvas(*this);
}

void Canvas::onDestroy() {
  engine().ui().unregisterCanvas(*this);
}

void Canvas::describe(FieldList& fields) const {
  fields.add("sortOrder", sortOrder_);
}

}  // namespace fm
