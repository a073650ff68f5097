// The vehicle selection overlays "Menu/PlayerSelection" (city variants) and "Menu/PlayerSelection2"
// (offroad variants), both tagged "PlayerSelection": browse the mode's variants in the garage with
// Left and Right (wrapping), buy one with the saved money, and go on with an owned one: into the
// city scene, or to the offroad level selection.
//
// Ownership is "unlockplayer" + index in city mode ("Mode" 1) and "unlockplayers" + index otherwise;
// the first variant of a mode is always owned, and nothing ever takes ownership away. The selection
// is `constants.currentplayer`, saved as "currentplayer" at every step. Both modes share it, so on
// start it is clamped into this overlay's list (a variant chosen in a mode with more variants would
// otherwise name one this mode does not have).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace fm {

class Text;

class PlayerSelection : public Component {
 public:
  std::vector<Handle<GameObject>> players;  // one per variant of this mode, in index order
  Handle<GameObject> cam;                   // the object tagged "MainCamera"; nothing reads it
  Handle<GameObject> lockimage;             // shown while the selected variant is not owned
  Handle<GameObject> buy;                   // the buy button, shown while not owned
  std::vector<int> playerprice;             // price of each variant
  Handle<GameObject> buytext;               // price label; its child 0 carries the text
  Handle<Text> scoretext;
  // Set in the scene and read by nothing here: the garage display and the gameplay directors hold
  // the points and body textures in use.
  std::vector<Handle<GameObject>> points;
  std::vector<Handle<GameObject>> lookatpoints;
  std::vector<TexturePtr> rickshawteture;

  void Right();
  void Left();
  void Buy();
  void Next();
  void Back();
  void BreagnDrag();
  void Drag();
  void RotateRickshaw() {}
  void orignalrotation() {}
  // Shows or hides the lock, buy button and price label for the selected variant.
  void checkunlocking();

  void start() override;
  void update() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  Sequence loading();
  int mode() const;
  int price() const;
  void writeScore();

  Handle<GameObject> buttonsound;
};

}  // namespace fm
