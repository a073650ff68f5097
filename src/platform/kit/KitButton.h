// One of the kit's on-screen buttons: "Throttle", "Brake", "Left", "Right" (the object's name is
// what the vehicle looks it up by, so name the object so).
//
// held() is true from touch-down to release. value() rises toward 1 while held and falls to 0
// after release, at the sensitivity and gravity per second (the kit settings' unless set here);
// the vehicle reads value(). After each touch-down and release the kit settings' button hooks run.
// Disabling the button, hiding it or making it non-interactable drops both to 0 at once and runs no
// hook.
#pragma once

#include "platform/ui/Selectable.h"

namespace fm {

class KitButton : public Selectable {
 public:
  bool held() const { return held_; }
  float value() const { return value_; }
  // Per second; a negative value means "the kit settings' rate".
  float sensitivity = -1;
  float gravity = -1;

  void awake() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 protected:
  void pointerDown(const PointerEvent& event) override;
  void pointerUp(const PointerEvent& event, bool over) override;
  void pressCancelled() override;

 private:
  void runHooks(bool pressed);
  float value_ = 0;
  bool held_ = false;
};

}  // namespace fm
