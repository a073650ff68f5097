/*
 * Checks the kit's steering mode every frame and shows the matching sprite, so nothing that
 * switches the mode has to notify this component.
 */
#include "vehicle/SteeringModeIcon.h"

#include "platform/core/Engine.h"
#include "platform/kit/KitSettings.h"
#include "platform/ui/Image.h"

namespace fm {

void SteeringModeIcon::start() {
  if (!icon) icon = getComponent<Image>();
  show();
}

void SteeringModeIcon::update() {
  show();
}

void SteeringModeIcon::show() {
  Image* image = icon.get();
  if (!image) return;
  const std::string& sprite = KitSettings::of(engine()).tiltSteering() ? tiltSprite : buttonsSprite;
  // Comparing first means the sprite is set only when it differs, not on every frame.
  if (image->sprite() != sprite) image->setSprite(sprite);
}

void SteeringModeIcon::describe(FieldList& fields) const {
  fields.add("tiltSprite", tiltSprite);
  fields.add("buttonsSprite", buttonsSprite);
  fields.add("icon", icon);
}

}  // namespace fm
