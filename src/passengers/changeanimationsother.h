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
//
// Of the shared fields it pins to `pos2`, walks with `spline2`, and leaves `pos1`, `sit2`,
// `spline1` and `smooth` unused.
#pragma once

#include "passengers/Passenger.h"

namespace fm {

class changeanimationsother : public Passenger {
 public:
  // The most recently created companion passenger.
  static inline Handle<changeanimationsother> instance;

  changeanimationsother();

  void awake() override;
  void update() override;
  void registerNames(NameTable& names) override;

 private:
  Sequence splinemove();
  Sequence drop();

  bool modeWarned_ = false;
};

}  // namespace fm
