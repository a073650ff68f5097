// What the first passenger (changeanimations) and the companion (changeanimationsother) do alike:
// the fields play scripts read, taking the vehicle's seats and the own animator at start, the
// seated pose and the pin to the own seat every frame, walking up and sitting down after a wait of
// the passenger's own, stepping off beside the vehicle, and the unused `stopandsit`. How each one
// boards (`splinemove`, which also creates the drop point) and leaves (`drop`) stays with the game
// class, as do its alignment calls and its static `instance`.
//
// Sequences registered here: `walk`, `sit`, `stopandsit`; method: `dropoint`. A game class adds
// its own `splinemove` and `drop` (and whatever else it has) after calling registerNames here.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class Animator;
class PathMover;
class SmooothFollow;

class Passenger : public Component {
 public:
  // Seated: the per-frame step pins the passenger to its own seat (`pos1` or `pos2`).
  bool sit1 = false;
  // Cleared at start; nothing else uses it.
  bool sit2 = false;
  // Seat 1 and seat 2: the vehicle's children 1 and 2, taken at start.
  Handle<GameObject> pos1;
  Handle<GameObject> pos2;
  // The path movers that may walk the passenger along the boarding path; set by the template.
  Handle<PathMover> spline1;
  Handle<PathMover> spline2;
  // The object tagged "Player", found at start.
  Handle<GameObject> player;
  // This object's own animator, taken at start.
  Handle<Animator> anim;
  // The scene's chase camera; null until the scene sets it.
  Handle<SmooothFollow> smooth;
  // Still allowed to create the drop point; cleared once this passenger has.
  bool once = false;

  // Starts the leaving sequence `drop`, which the game class registers.
  void dropoint();

  void start() override;
  // The seated pose and the pin to the seat; a game class calls this first from its own update().
  void update() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 protected:
  // What sets one passenger apart in the shared steps.
  struct Role {
    // The game class's name, as "PASSENGER:" warnings name the component.
    const char* who;
    // Pinned to `pos2` (seat 2) instead of `pos1` (seat 1).
    bool onSeat2;
    // Scaled seconds `walk` waits before "walk" goes on.
    double walkWait;
    // Scaled seconds `sit` waits before the passenger is seated.
    double sitWait;
  };
  explicit Passenger(Role role) : role_(role) {}

  const char* who() const { return role_.who; }
  void setAnim(const char* parameter, bool value);
  // `drop`'s step off: unseated, on the mode's alighting spot facing along the vehicle's -x,
  // "movesit" and "sit" off, "walk" on. The passenger stays a child of the vehicle.
  void stepOff();

 private:
  Sequence walk();
  Sequence sit();
  Sequence stopandsit();
  // "walk" off, "movesit" off, "sit" on; seated; the vehicle may go.
  void seat();

  Role role_;
};

}  // namespace fm
