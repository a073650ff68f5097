/*
 * Steers an object from waypoint to waypoint, each frame choosing the target, turning toward it
 * and then stepping the way it faces. Arrival, heading and step length are measured on the
 * horizontal plane, and height is blended in separately. The target index and direction persist
 * between updates, while waypoint positions are read afresh.
 */
#include "platform/walker/PedestrianWalker.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/services/Log.h"

namespace fm {

void PedestrianWalker::setRoute(GameObject* route) {
  route_ = route;
  walked_ = 0;
  direction_ = 1;
  warned_ = false;
  pickNearest();
}

void PedestrianWalker::pickNearest() {
  target_ = 0;
  const GameObject* r = route_.get();
  if (!r) return;
  float best = 1e30f;
  for (int i = 0; i < r->childCount(); ++i) {
    // Height counts in this distance, unlike in update. On a tie the lower index stays.
    const float d = glm::length(r->child(i)->transform().position() - transform().position());
    if (d < best) {
      best = d;
      target_ = i;
    }
  }
}

void PedestrianWalker::start() {
  // A nonzero target is kept; zero may just be the default, so it is worked out again.
  if (route_ && target_ == 0) pickNearest();
}

void PedestrianWalker::update() {
  const GameObject* r = route_.get();
  if (!r || r->childCount() == 0) {
    if (!warned_) {
      engine().log().warning("WALKER: '" + gameObject().name() +
                             "' has no route with waypoints; it stands still");
      warned_ = true;
    }
    return;
  }
  const int count = r->childCount();
  // The route may have lost waypoints since the last frame.
  if (target_ >= count) target_ = count - 1;
  const float dt = time().deltaTime();
  Transform& t = transform();
  glm::vec3 to = r->child(target_)->transform().position() - t.position();
  to.y = 0;
  if (glm::length(to) <= arriveDistance) {
    if (count == 1) return;
    if (loop) {
      target_ = (target_ + 1) % count;
    } else {
      // With 3 waypoints, reaching index 2 going up flips the direction and heads for 1.
      if (target_ + direction_ < 0 || target_ + direction_ >= count) direction_ = -direction_;
      target_ += direction_;
    }
    to = r->child(target_)->transform().position() - t.position();
    to.y = 0;
  }
  // Guards the divisions by this length below.
  if (glm::length(to) < 1e-5f) return;
  // Turn toward the waypoint, then walk the way it faces (never past the waypoint).
  const float want = glm::degrees(std::atan2(to.x, to.z));
  const float now = t.eulerAngles().y;
  // Turns the shorter way round, at 240 degrees per second by at most 4 degrees in a 1/60 s frame.
  const float turned = moveTowards(0, deltaAngle(now, want), turnSpeed * dt);
  t.setEulerAngles({0, now + turned, 0});
  const float step = std::min(walkSpeed * dt, glm::length(to));
  // Facing well away from the target, turn on the spot first.
  if (std::abs(deltaAngle(now + turned, want)) > 60) return;
  const glm::vec3 forward = t.forward();
  // Height follows the route linearly between its waypoints.
  const float rise = (r->child(target_)->transform().position().y - t.position().y) * step / glm::length(to);
  t.setPosition(t.position() + glm::normalize(glm::vec3(forward.x, 0, forward.z)) * step +
                glm::vec3(0, rise, 0));
  // Only the horizontal step counts; climbing and turning on the spot add nothing.
  walked_ += step;
}

void PedestrianWalker::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("walkSpeed", walkSpeed);
  fields.add("targetPoint", target_);
  fields.add("route", route_);
}

}  // namespace fm
