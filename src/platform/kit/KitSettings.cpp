/*
 * Reduces tilt, wheel or buttons to one steering number, worked out afresh on each call. Controls
 * enter and leave the handle lists through the register and unregister calls, and lookups walk
 * those lists in registration order, skipping controls that have died in between.
 */
#include "platform/kit/KitSettings.h"

#include <algorithm>

#include "platform/kit/KitButton.h"
#include "platform/kit/KitSteeringWheel.h"
#include "platform/kit/VehicleAudioFactory.h"

namespace fm {

KitSettings& KitSettings::of(Engine& engine) {
  if (KitSettings* k = engine.service<KitSettings>()) return *k;
  return engine.addService(std::make_unique<KitSettings>(engine));
}

KitSettings::KitSettings(Engine&) : audioFactory_(std::make_unique<VehicleAudioFactory>()) {}

// Defined here, where VehicleAudioFactory is complete; unique_ptr cannot delete the type the
// header only forward-declares.
KitSettings::~KitSettings() = default;

void KitSettings::setTilt(float sideways) {
  tilt_ = std::clamp(sideways, -1.0f, 1.0f);
}

KitButton* KitSettings::button(std::string_view name) const {
  for (const auto& h : buttons_)
    if (KitButton* b = h.get(); b && b->gameObject().name() == name && !b->gameObject().destroyed()) return b;
  return nullptr;
}

KitSteeringWheel* KitSettings::wheel() const {
  for (const auto& h : wheels_)
    if (KitSteeringWheel* w = h.get(); w && !w->gameObject().destroyed()) return w;
  return nullptr;
}

float KitSettings::steeringInput() const {
  // At the default sensitivity of 2, a tilt of 0.3 steers 0.6, and 0.5 or more steers 1.
  if (tiltSteering_) return std::clamp(tilt_ * tiltSensitivity, -1.0f, 1.0f);
  if (steeringWheel_) {
    const KitSteeringWheel* w = wheel();
    // A missing or inactive wheel steers 0; the buttons are not a fallback.
    return w && w->isActiveAndEnabled() ? std::clamp(w->value(), -1.0f, 1.0f) : 0.0f;
  }
  const KitButton* left = button("Left");
  const KitButton* right = button("Right");
  return std::clamp((right ? right->value() : 0.0f) - (left ? left->value() : 0.0f), -1.0f, 1.0f);
}

void KitSettings::addButtonHook(ButtonHook hook) {
  // Empty hooks are dropped, since calling an empty std::function throws.
  if (hook) buttonHooks_.push_back(std::move(hook));
}

void KitSettings::registerButton(KitButton& button) {
  std::erase_if(buttons_, [](const Handle<KitButton>& h) { return !h; });
  buttons_.emplace_back(&button);
}

void KitSettings::unregisterButton(KitButton& button) {
  // Removes every entry for this button, so registering it twice leaves nothing behind, and purges
  // dead handles too.
  std::erase_if(buttons_, [&](const Handle<KitButton>& h) { return !h || h.get() == &button; });
}

void KitSettings::registerWheel(KitSteeringWheel& wheel) {
  std::erase_if(wheels_, [](const Handle<KitSteeringWheel>& h) { return !h; });
  wheels_.emplace_back(&wheel);
}

void KitSettings::unregisterWheel(KitSteeringWheel& wheel) {
  std::erase_if(wheels_, [&](const Handle<KitSteeringWheel>& h) { return !h || h.get() == &wheel; });
}

}  // namespace fm
