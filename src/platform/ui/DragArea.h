// A touch area that reports drags: a pointer going down on it begins a drag at once (no movement
// threshold, so the position the game reads at the start is where the finger landed), every move of
// that pointer is a drag event, and coming up ends it. Handlers get the pointer in screen pixels.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace fm {

class DragArea : public Selectable {
 public:
  UiEvent<const PointerEvent&>& onBeginDrag() { return onBeginDrag_; }
  UiEvent<const PointerEvent&>& onDrag() { return onDrag_; }
  UiEvent<const PointerEvent&>& onEndDrag() { return onEndDrag_; }
  bool dragging() const { return pressed(); }

 protected:
  void pointerDown(const PointerEvent& event) override;
  void pointerMove(const PointerEvent& event) override;
  void pointerUp(const PointerEvent& event, bool over) override;

 private:
  UiEvent<const PointerEvent&> onBeginDrag_;
  UiEvent<const PointerEvent&> onDrag_;
  UiEvent<const PointerEvent&> onEndDrag_;
};

}  // namespace fm
