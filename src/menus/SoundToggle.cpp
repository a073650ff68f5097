/*
 * Switches the game's sound on and off through one stored setting and keeps an icon in step with
 * it. The setting is the only state: Toggle() writes it, and show() reads it back every frame, so
 * a change made elsewhere reaches the icon too.
 */
#include "menus/SoundToggle.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "state/SettingsKeys.h"

namespace fm {

void SoundToggle::start() {
  if (!icon) icon = getComponent<Image>();
  show();
}

void SoundToggle::update() {
  show();
}

void SoundToggle::Toggle() {
  SettingsStore& store = engine().settings();
  const int on = store.getInt(SettingsKeys::allsounds) == 0 ? 1 : 0;
  store.setInt(SettingsKeys::allsounds, on);
  engine().audio().setListenerVolume(static_cast<float>(on));
  show();
}

void SoundToggle::show() {
  Image* image = icon.get();
  if (!image) return;
  const bool on = engine().settings().getInt(SettingsKeys::allsounds) != 0;
  const std::string& sprite = on ? onSprite : offSprite;
  // show() runs every frame, so the sprite is set only when it differs.
  if (image->sprite() != sprite) image->setSprite(sprite);
}

void SoundToggle::registerNames(NameTable& names) {
  names.method("Toggle", [this] { Toggle(); });
}

void SoundToggle::describe(FieldList& fields) const {
  fields.add("onSprite", onSprite);
  fields.add("offSprite", offSprite);
  fields.add("icon", icon);
}

}  // namespace fm
