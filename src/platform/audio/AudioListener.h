// Where the player hears from: usually on the active camera. The first active, enabled listener
// is the one in use (AudioSystem::listener). Its volume is the global AudioSystem::listenerVolume.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class AudioListener : public Component {
 public:
  void awake() override;
  void onDestroy() override;
};

}  // namespace fm
