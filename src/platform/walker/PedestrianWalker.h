// Walks a pedestrian along its route at walking pace while the component is enabled; disabled, it
// stands exactly where it is, and enabled again it walks on toward the same waypoint. The route is
// a path object whose children are the waypoints (world positions read every frame). The walker
// turns toward the next waypoint at turnSpeed and walks the way it faces, so it rounds corners
// like a person; at the ends it turns back (or, with loop, goes on to the first waypoint).
// Colliders on the pedestrian go with it (see Collider).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class PedestrianWalker : public Component {
 public:
  float walkSpeed = 1.3f;       // units per second: an unhurried adult at scale 1
  float turnSpeed = 240;        // degrees per second
  float arriveDistance = 0.1f;  // units: a waypoint this close counts as reached
  bool loop = false;

  void setRoute(GameObject* route);
  GameObject* route() const { return route_.get(); }
  // The waypoint it is walking to.
  int targetPoint() const { return target_; }
  // Distance walked since the route was set, units.
  float distanceWalked() const { return walked_; }

  void start() override;
  void update() override;
  void describe(FieldList& fields) const override;

 private:
  void pickNearest();
  Handle<GameObject> route_;
  float walked_ = 0;
  int target_ = 0;
  int direction_ = 1;
  bool warned_ = false;
};

}  // namespace fm
