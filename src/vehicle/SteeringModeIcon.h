// The picture on the HUD's steering-mode button: a tilted phone while the kit steers by the
// device's tilt, the left and right arrows while it steers with the on-screen buttons, whoever
// switched it (the button, a script, a setting left from the last scene).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Image;

class SteeringModeIcon : public Component {
 public:
  std::string tiltSprite = "icon_tilt";
  std::string buttonsSprite = "icon_steer_buttons";
  // The image that shows the mode; the one on this object when left unset.
  Handle<Image> icon;

  void start() override;
  void update() override;
  void describe(FieldList& fields) const override;

 private:
  void show();
};

}  // namespace fm
