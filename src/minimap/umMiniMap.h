// The overhead map of both gameplay scenes: a corner map with the player marker at its centre,
// turning with the vehicle, an icon for each MiniMapItem, and the objective marker, which sits on
// the waiting passenger while a pickup is out and on the drop zone while a drop is out, and stays
// on the map's edge when the objective is off the map. The zoom button opens the large map of the
// whole area; the zoom-out button returns to the corner map.
//
// The map step runs after every per-frame update: the items, then the objective, then the camera
// moves over the player. With no Target nothing happens.
#pragma once

#include "minimap/MiniMapBase.h"

namespace fm {

class Text;

class umMiniMap : public MiniMapBase {
 public:
  static inline Handle<umMiniMap> instance;  // the map created last; items register with it

  Handle<Text> DetailText;  // the name of a chosen place

  // Icon sizes the icons ease toward, canvas units.
  static constexpr float kCityIconSize = 20;
  static constexpr float kIconSize = 40;
  static constexpr float kMarkerSize = 20;

  void SetTarget(const std::string& targetName) override;

  void awake() override;
  void lateUpdate() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
