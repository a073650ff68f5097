// The offroad level selection overlay "Menu/LevelSelection": ten level buttons, the one at index k
// starting level k + 1 (bound to LevelNumber(k + 1)). Button k opens when "unlocklevels" >= k: it
// becomes interactable and its child 0, the lock image, is hidden; the others keep their look from
// the scene (locked: not interactable, lock shown). In a build without the offroad scene a level
// button only logs a warning, and the player stays on the selection.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace fm {

class Button;

class levelselection : public Component {
 public:
  // The level buttons in level order. Set in the scene.
  std::vector<Handle<Button>> Levels;

  void LevelNumber(int levelno);
  void Back();

  void start() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  Sequence LoadingScene();
  void playClick();

  // The click sound: the object tagged "btnsound", found when the component starts.
  Handle<GameObject> buttonsound;
};

}  // namespace fm
