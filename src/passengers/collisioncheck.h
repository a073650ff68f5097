// On a traffic car that the path mover drives round its loop: while the player's vehicle (a
// collider whose own object is tagged "Player") stands in the car's trigger volume, ahead of the
// car, the car holds still on its path and constants::splinestop is set; when the vehicle has left,
// the car drives on from the same point and the flag is cleared.
//
// Scene data: a PathMover with its path on the same object, and the trigger volume there.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class collisioncheck : public Component {
 public:
  Handle<GameObject> player;  // the object tagged "Player", found at start (nothing else uses it)

  void start() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void describe(FieldList& fields) const override;

 private:
  bool warned_ = false;
};

}  // namespace fm
