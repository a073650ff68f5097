// A simpler overhead map for a scene that wants a map but not the objective choice: its objective
// (Target2) and its items come from scene data, icons keep a size of 40 and do not turn, the player
// marker stays where the scene put it and hides while zoomed. Items do not register with it.
#pragma once

#include "minimap/MiniMapBase.h"

namespace fm {

class MiniMap1 : public MiniMapBase {
 public:
  static constexpr float kIconSize = 40;
  static constexpr float kMarkerSize = 40;

  // Adds "Home Gas Station", "City Gas Station" and "Shop" (elements 1..3) to AllTargets.
  void findAllTargets() override;

  void lateUpdate() override;

 protected:
  void zoomChanged() override;
};

}  // namespace fm
