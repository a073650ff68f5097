/*
 * Turns touches on an on-screen button into a held flag and a value that eases between 0 and 1.
 * Pointer events set the flag and run the kit settings' hooks, and update moves the value towards
 * the flag's target each frame. awake and onDestroy pair the registration with the kit settings.
 */
#include "platform/kit/KitButton.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/kit/KitSettings.h"

namespace fm {

void KitButton::awake() {
  KitSettings::of(engine()).registerButton(*this);
}

void KitButton::onDestroy() {
  KitSettings::of(engine()).unregisterButton(*this);
}

void KitButton::update() {
  const KitSettings& kit = KitSettings::of(engine());
  const float rate = held_ ? (sensitivity >= 0 ? sensitivity : kit.buttonSensitivity)
                           : (gravity >= 0 ? gravity : kit.buttonGravity);
  // At a rate of 3 per second a 0.02 s frame moves the value by 0.06; at time scale 0 it stands
  // still.
  value_ = moveTowards(value_, held_ ? 1.0f : 0.0f, rate * time().deltaTime());
}

void KitButton::onDisable() {
  Selectable::onDisable();
  held_ = false;
  value_ = 0;
}

void KitButton::pointerDown(const PointerEvent&) {
  held_ = true;
  runHooks(true);
}

void KitButton::pointerUp(const PointerEvent&, bool) {
  held_ = pressed();  // another finger may still hold it
  runHooks(false);
}

void KitButton::pressCancelled() {
  held_ = false;
  value_ = 0;
}

void KitButton::runHooks(bool pressed) {
  // A hook may add hooks; those run from the next press on.
  const std::vector<KitSettings::ButtonHook> hooks = KitSettings::of(engine()).buttonHooks();
  for (const auto& hook : hooks) hook(*this, pressed);
}

void KitButton::describe(FieldList& fields) const {
  Selectable::describe(fields);
  fields.add("held", held_);
  fields.add("value", value_);
}

}  // namespace fm
