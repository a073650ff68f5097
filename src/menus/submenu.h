// The pause menu: the pause button (Pause), the pause overlay (Resume, Restart, Menu) and the level
// fail overlay (Restart, Menu) all carry this component, each button bound to the handler it is
// named after.
//
// Pause silences everything, slows the game to a tenth, hides the HUD and, behind the loading
// overlay and an interstitial, opens the pause overlay 4 s of real time later. Resume undoes that,
// bringing back the time scale Pause found (0 while the city's fare panel waits for OK).
// Restart reloads `constants.scenetoload` (left as the level selection set it, so the scene being
// played) and Menu loads the menu scene, both behind the loading overlay.
//
// The HUD belongs to the director of the mode in the settings key "Mode": the city director for 1,
// the offroad director (GameManager::instance) for anything else.
//
// The component that takes the pause button's press runs `pausewithads` on itself, so it must sit
// on an object that stays active while the HUD is hidden. Its sequences wait in real time.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class submenu : public Component {
 public:
  void Pause();
  void Resume();
  void Restart();
  void Menu();
  void Destroyloading();

  void registerNames(NameTable& names) override;

 private:
  Sequence pausewithads();
  Sequence loading();
  // Hides (false) or shows (true) the HUD through the current mode's director.
  void setHudShown(bool shown);
};

}  // namespace fm
