// A push button. Its object is named after the handler it is bound to ("Play", "ok", "Level4"), so
// that play scripts and tests find it by name.
//
// Each pointer that goes down on it fires onPointerDown; coming up fires onPointerUp and then, when
// the pointer is still over the button, onClick. held() is true from pointer down to pointer up.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace fm {

class Button : public Selectable {
 public:
  UiEvent<>& onClick() { return onClick_; }
  UiEvent<>& onPointerDown() { return onPointerDown_; }
  UiEvent<>& onPointerUp() { return onPointerUp_; }
  bool held() const { return pressed(); }

  void describe(FieldList& fields) const override;

 protected:
  void pointerDown(const PointerEvent& event) override;
  void pointerUp(const PointerEvent& event, bool over) override;

 private:
  UiEvent<> onClick_;
  UiEvent<> onPointerDown_;
  UiEvent<> onPointerUp_;
};

}  // namespace fm
