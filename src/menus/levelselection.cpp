/*
 * Opens the level buttons the player has reached and launches the offroad scene for the one
 * pressed. start reads the saved progress once, so the buttons reflect the store as it was when
 * the overlay appeared. LevelNumber passes the choice on through constants::currentlevel and
 * constants::scenetoload, then removes the overlay, while Back swaps it for the vehicle selection.
 */
#include "menus/levelselection.h"

#include <string>

#include "menus/OverlayNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

void levelselection::registerNames(NameTable& names) {
  // LevelNumber starts the sequence by this name, so both strings must match.
  names.sequence("LoadingScene", [this] { return LoadingScene(); });
}

void levelselection::describe(FieldList& fields) const {
  fields.add("Levels", Levels);
  fields.add("buttonsound", buttonsound);
}

void levelselection::start() {
  SettingsStore& store = engine().settings();
  engine().log().info("unlocklevels" + std::to_string(store.getInt(SettingsKeys::unlocklevels)));
  if (const int unlocked = store.getInt(SettingsKeys::unlocklevels); unlocked < 0)
    engine().log().warning("MENU: levelselection: \"unlocklevels\" holds " + std::to_string(unlocked) +
                           ", below 0; level 1 stays open");
  // A stored 3 opens indices 0 to 3, which are levels 1 to 4. The index is cast to int for the
  // comparison so that a negative stored value stays below it instead of turning into a huge
  // unsigned number.
  for (std::size_t k = 0; k < Levels.size(); ++k) {
    // Level 1 is always open, whatever the store says.
    if (k > 0 && store.getInt(SettingsKeys::unlocklevels) < static_cast<int>(k)) continue;
    Button* button = Levels[k].get();
    if (!button) {
      engine().log().warning("MENU: levelselection: level button " + std::to_string(k) + " is not set");
      // One unset button is skipped without stopping the later ones from opening.
      continue;
    }
    button->setInteractable(true);
    if (GameObject* lock = button->gameObject().child(0)) lock->setActive(false);
  }
  buttonsound = engine().findWithTag("btnsound");
}

void levelselection::LevelNumber(int levelno) {
  playClick();
  // Tested before the shared constants are written, so a refused press leaves them as they were.
  if (!engine().hasScene(OverlayNames::kOffroadScene)) {
    // Going on would leave the player on a loading screen that never ends.
    engine().log().warning("MENU: levelselection: this build has no offroad scene");
    return;
  }
  constants::scenetoload = OverlayNames::kOffroadScene;
  constants::currentlevel = levelno;
  startSequence("LoadingScene");
  engine().loadScene(OverlayNames::kOffroadScene);
  engine().ads().hideBanner();
  // Last, since this overlay holds the component that is still running.
  OverlayNames::destroyOverlay(engine(), OverlayNames::LevelSelectionTag);
}

void levelselection::Back() {
  playClick();
  // The new overlay is created first, and this one goes only if that succeeded.
  if (!engine().instantiate(OverlayNames::PlayerSelection2Resource)) {
    // No vehicle selection to go back to in this build: stay on the level selection.
    return;
  }
  OverlayNames::destroyOverlay(engine(), OverlayNames::LevelSelectionTag);
}

Sequence levelselection::LoadingScene() {
  engine().instantiate(OverlayNames::LoadingResource);
  engine().ads().showInterstitial();
  co_return;
}

void levelselection::playClick() {
  // Either the object or its audio source may be missing; the press then goes on without sound.
  GameObject* sound = buttonsound.get();
  AudioSource* source = sound ? sound->getComponent<AudioSource>() : nullptr;
  if (source)
    source->play();
  else
    engine().log().warning("MENU: levelselection: no click sound (object tagged \"btnsound\")");
}

}  // namespace fm
