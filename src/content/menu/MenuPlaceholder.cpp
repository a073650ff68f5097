/*
 * Prepares settings, time scale, sound and banner once, when its component starts.
 */
#include "content/menu/MenuPlaceholder.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"

namespace fm {

void MenuPlaceholder::start() {
  SettingsStore& store = engine().settings();
  // Defaults go in first, because the listener volume below is read from the same store.
  SettingsKeys::applyFirstLaunchDefaults(store);
  engine().setTimeScale(1);
  engine().audio().setListenerVolume(static_cast<float>(store.getInt(SettingsKeys::allsounds)));
  engine().ads().showBanner();
  store.setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
}

}  // namespace fm
