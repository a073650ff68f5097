// The level clear overlay "Menu/LevelClearMenu": counts the fare up on `scoretext` with the coin
// sound, and offers the next level, the same level again, or the main menu.
//
// The count runs from 0 in steps of 5, one step per frame, to the stored "reward" + 200 (the amount
// the drop added to "score"). The buttons work during the count as well as after it. The overlay
// goes away with the next scene load (or at once with Restart).
//
// After the last level there is no next one: on level 10 the overlay hides its button named "Next"
// when it is created, and Next called anyway changes nothing.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class AudioSource;
class Text;

class levelclearmenu : public Component {
 public:
  static constexpr int kLastLevel = 10;

  // Shows the counted fare, "Reward $" + amount. Set in the scene.
  Handle<Text> scoretext;

  void Next();
  void Restart();
  void MainMenu();

  void awake() override;
  void start() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  Sequence counter();
  Sequence loading();

  // The audio source of the object tagged "coins", found when the component starts.
  Handle<AudioSource> coins;
  // The amount counted so far.
  int i = 0;
};

}  // namespace fm
