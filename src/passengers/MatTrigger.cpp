/*
 * Turns the first qualifying collision into one detach and one event.
 */
#include "passengers/MatTrigger.h"

namespace fm {

void MatTrigger::onCollisionEnter(const Collision& collision) {
  if (isTriggered || !collision.gameObject) return;
  if (collision.gameObject->compareTag("matCarrier") || collision.gameObject->compareTag("material")) return;
  // Set before the event runs, so a collision raised by a listener cannot fire it again.
  isTriggered = true;
  transform().setParent(nullptr, true);
  onTrigger.invoke();
}

void MatTrigger::describe(FieldList& fields) const {
  fields.add("isTriggered", isTriggered);
}

}  // namespace fm
