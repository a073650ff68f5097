/*
 * Forwards the pointer callbacks to the drag events; a drag ends whether or not the pointer is
 * still over the area.
 */
#include "platform/ui/DragArea.h"

namespace fm {

void DragArea::pointerDown(const PointerEvent& event) {
  onBeginDrag_.invoke(event);
}

void DragArea::pointerMove(const PointerEvent& event) {
  onDrag_.invoke(event);
}

void DragArea::pointerUp(const PointerEvent& event, bool over) {
  onEndDrag_.invoke(event);
}

}  // namespace fm
