#include "vehicle/KitHooks.h"

#include <string>

#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "state/constants.h"

namespace fm {

namespace {

void reverseWhileBrakeHeld(KitButton& button, bool pressed) {
  if (button.gameObject().name().find("Brake") != std::string::npos) constants::reverse = pressed;
}

}  // namespace

void installKitHooks(KitSettings& kit) {
  for (const auto& hook : kit.buttonHooks())
    if (const auto* target = hook.target<void (*)(KitButton&, bool)>();
        target && *target == &reverseWhileBrakeHeld)
      return;
  kit.addButtonHook(&reverseWhileBrakeHeld);
}

}  // namespace fm
