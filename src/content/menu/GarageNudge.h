// The garage's answers to a press that cannot go through, a look laid over PlayerSelection: Buy
// without the money shakes the price and shows for a moment how much is missing; Next on a vehicle
// not owned yet points at Buy. It listens after the overlay's own handlers and only reads what they
// left (whether the buy button is still shown, the money, the price), so it changes no value and no
// handler's order.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Image;
class PlayerSelection;
class RectTransform;
class Text;

class GarageNudge : public Component {
 public:
  Handle<PlayerSelection> selection;
  Handle<RectTransform> price;    // the price panel, shaken
  Handle<Text> priceText;         // its label, flushed red while it shakes
  Handle<Text> missing;           // "Need $N more", on `note`
  Handle<GameObject> note;        // the panel over the price that carries it
  Handle<RectTransform> pointer;  // the arrow that points from Next at Buy
  Handle<Image> buyFace;          // the Buy button's face, flashed while the arrow points

  // The button listeners: they run after the overlay's own.
  void afterBuy();
  void afterNext();

  void start() override;
  void update() override;
  void describe(FieldList& fields) const override;

 private:
  bool locked() const;

  float shake_ = 0;  // seconds left of the shake and of the missing-money note
  float point_ = 0;  // seconds left of the arrow
  glm::vec2 priceHome_{0};
  glm::vec2 pointerHome_{0};
  glm::vec4 priceColour_{1};
  glm::vec4 buyColour_{1};
};

}  // namespace fm
