#include "platform/ui/Button.h"

namespace fm {

void Button::pointerDown(const PointerEvent& event) {
  onPointerDown_.invoke();
}

void Button::pointerUp(const PointerEvent& event, bool over) {
  onPointerUp_.invoke();
  // A pointer-up handler may have hidden or locked the button; then it does not click.
  if (over && acceptsPointer()) onClick_.invoke();
}

void Button::describe(FieldList& fields) const {
  Selectable::describe(fields);
  fields.add("held", held());
}

}  // namespace fm
