// The companion passenger, the second one waiting beside the first on a companion pickup (city
// pickup index 1, 3, 5 or 7; offroad levels 1, 3, 5 and 7). A near-twin of changeanimations: it
// walks to the vehicle, sits on seat 2 and stays pinned there, and at the drop steps off beside the
// vehicle, walks and is removed. On a companion pickup it, not the first passenger, creates the drop
// point and clears `constants.pickupreached`, 0.3 s after the pickup meter completes.
//
// The object carries the tag "pickup2". It never aligns the vehicle in offroad mode, never touches
// the pickup indicator or the chase camera and sets no shared flag when it leaves.
//
// Timeline from the pickup meter's completion: 0.3 s the walk along the boarding path starts (and
// restarts once per frame of sequences still waiting), drop point created; 0.5 s "walk" on; 3.5 s
// seated. From dropoint(): 0.7 s beside the vehicle walking; 3.6 s removed. Scaled game time.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class Animator;
class PathMover;
class SmooothFollow;

class changeanimationsother : public Component {
 public:
  // The most recently created companion passenger.
  static inline Handle<changeanimationsother> instance;

  // Seated on seat 2: the per-frame step pins the passenger to `pos2`.
  bool sit1 = false;
  // Cleared at start; nothing else uses it.
  bool sit2 = false;
  // The vehicle's children 1 and 2, taken at start; `pos2` is this passenger's seat.
  Handle<GameObject> pos1;
  Handle<GameObject> pos2;
  // Not used by the companion.
  Handle<PathMover> spline1;
  // Walks this passenger along the boarding path.
  Handle<PathMover> spline2;
  // The object tagged "Player", found at start.
  Handle<GameObject> player;
  // This object's own animator, taken at start.
  Handle<Animator> anim;
  // Not used by the companion.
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
  Sequence stopandsit();
  void seat();
  void setAnim(const char* parameter, bool value);

  bool modeWarned_ = false;
};

}  // namespace fm
