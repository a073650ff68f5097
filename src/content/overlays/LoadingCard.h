// The loading card's motion: a rickshaw wheel rolling along a road on the card, its spokes turning
// and the road's dashes sliding back under it, in real time (the card shows at time scale 0.1 and
// 0 too). Only looks: the loading steps' timing is the overlay's owner's (menus/LoadingSteps).
//
// Scene data (built by the "Menu/Loading" overlay): the spoke dots and the road dashes, children
// of the card, and the wheel's hub position on the card.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Image;
class RectTransform;

class LoadingCard : public Component {
 public:
  struct Spoke {
    Handle<RectTransform> dot;
    float angle = 0;   // degrees, at time 0
    float radius = 0;  // canvas units from the hub
  };
  std::vector<Spoke> spokes;
  std::vector<Handle<Image>> dashes;  // evenly spaced along the road, left to right
  glm::vec2 hub{0};                   // the wheel's centre, canvas units from the card's centre
  float wheelRadius = 40;             // canvas units, to the tread
  float roadLeft = -250, roadRight = 250, roadY = 0, dashLength = 34;
  float turnsPerSecond = 0.6f;

  void start() override;
  void update() override;
  void describe(FieldList& fields) const override;

  // Seconds the card has been showing (real time).
  double shown() const { return shown_; }

 private:
  void place() const;
  double shown_ = 0;
};

}  // namespace fm
