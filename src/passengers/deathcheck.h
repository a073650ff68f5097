// On a pedestrian that the pedestrian walker walks along the sidewalks: when the player's vehicle
// (a collider whose own object is tagged "Player") enters the pedestrian's trigger volume, the
// pedestrian stops and idles; when it leaves, the pedestrian walks on. A collider on a child of the
// vehicle that is not itself tagged "Player" changes nothing, and so does anything once the
// pedestrian has been struck down (its animator's "death" set).
//
// Scene data: a PedestrianWalker on the same object, the trigger volume there, and `anim`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class Animator;

class deathcheck : public Component {
 public:
  Handle<Animator> anim;  // the pedestrian's animator ("walk", "idle")

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void describe(FieldList& fields) const override;

 private:
  void walking(bool on);
};

}  // namespace fm
