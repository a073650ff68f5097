// Stands in for the main menu and the mode selection until they are built: when the menu scene
// starts it does what they would on the way to the offroad level selection (first-launch
// defaults, time scale 1, listener volume from "allsounds", the banner, and "Mode" := 2 as
// choosing offroad mode writes it).
#pragma once

#include "platform/core/Component.h"

namespace fm {

class MenuPlaceholder : public Component {
 public:
  void start() override;
};

}  // namespace fm
