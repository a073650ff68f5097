// The first passenger of a pickup: walks to the vehicle along its boarding path, sits on seat 1 and
// stays pinned there while the vehicle drives, and at the drop steps off beside the vehicle, walks
// for a moment and is removed. On the way it aligns the vehicle at the pickup point, has the level
// director create the drop point (on a pickup without companion), blinks the pickup indicator,
// sets the chase camera's rotation damping and sets the shared flags the mission waits for.
//
// The object carries the tag "person1" (the arrow and the minimap find it by it). The mission
// controller starts `walk` when the pickup meter is full and calls dropoint() when the drop meter is.
//
// Scene data it relies on: the object tagged "Player" with the children 0 (its child 0 holds the
// boarding path), 1 and 2 (seats), 3 (offroad alighting spot) and 4 (city alighting spot); an
// Animator on this object with the parameters "walk", "sit" and "movesit"; the path movers `spline1`
// (and `spline2` for city companion pickups); `smooth`, the scene's chase camera. A missing piece is
// reported as a "PASSENGER:" warning in the log and the step that needs it is skipped.
//
// Timeline from the pickup meter's completion: at once the vehicle is aligned and the walk starts;
// 0.1 s "walk" on; 3.3 s seated and `constants.droppoint` set. From dropoint(): 0.1 s indicator on
// and damping 14; 0.3 s indicator off, passenger beside the vehicle walking; 2.8 s damping 1,
// passenger removed, `getlocations` cleared, `droppoint` set. All waits are scaled game time.
//
// Of the shared fields it pins to `pos1`, walks with `spline1` (and gives `spline2` the boarding
// path on city companion pickups), sets `smooth`'s rotationDamping when leaving (skipped with a
// warning while it is unset), and leaves `pos2` and `sit2` unused.
#pragma once

#include "passengers/Passenger.h"

namespace fm {

class changeanimations : public Passenger {
 public:
  // The most recently created first passenger.
  static inline Handle<changeanimations> instance;

  changeanimations();

  void awake() override;
  void update() override;
  void registerNames(NameTable& names) override;

 private:
  Sequence splinemove();
  Sequence drop();
  Sequence walk2();

  bool modeWarned_ = false;
};

}  // namespace fm
