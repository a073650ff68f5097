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
#pragma once

#include "platform/core/Component.h"

namespace fm {

class Animator;
class PathMover;
class SmooothFollow;

class changeanimations : public Component {
 public:
  // The most recently created first passenger.
  static inline Handle<changeanimations> instance;

  // Seated on seat 1: the per-frame step pins the passenger to `pos1`.
  bool sit1 = false;
  // Cleared at start; nothing else uses it.
  bool sit2 = false;
  // Seat 1 and seat 2: the vehicle's children 1 and 2, taken at start.
  Handle<GameObject> pos1;
  Handle<GameObject> pos2;
  // Walks this passenger along the boarding path.
  Handle<PathMover> spline1;
  // Given the boarding path too on city-mode companion pickups.
  Handle<PathMover> spline2;
  // The object tagged "Player", found at start.
  Handle<GameObject> player;
  // This object's own animator, taken at start.
  Handle<Animator> anim;
  // The scene's chase camera, whose rotationDamping the leaving sets. Null until the scene sets it;
  // writes to an unset camera are skipped with a warning.
  Handle<SmooothFollow> smooth;
  // Still allowed to create the drop point; cleared once this passenger has.
  bool once = false;

  // Starts the leaving sequence `drop`.
  void dropoint();

  void awake() override;
  void start() override;
  void update() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  Sequence walk();
  Sequence sit();
  Sequence splinemove();
  Sequence drop();
  Sequence walk2();
  Sequence stopandsit();
  // "walk" off, "movesit" off, "sit" on; seated; the vehicle may go.
  void seat();
  void setAnim(const char* parameter, bool value);

  bool modeWarned_ = false;
};

}  // namespace fm
