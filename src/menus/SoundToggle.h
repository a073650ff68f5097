// The sound switch on the HUD and in the menus: its image shows a speaker with waves while the
// stored "allsounds" is 1 and a crossed-out speaker while it is 0, whoever changed it. Pressing the
// button on the same object (bound to Toggle) flips "allsounds" and the global listener volume
// with it, as the main menu's switch does.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Image;

class SoundToggle : public Component {
 public:
  std::string onSprite = "icon_sound_on";
  std::string offSprite = "icon_sound_off";
  // The image that shows the state; the one on this object when left unset.
  Handle<Image> icon;

  void Toggle();

  void start() override;
  void update() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  void show();
};

}  // namespace fm
