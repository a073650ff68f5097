/*
 * Walks an object from waypoint to waypoint by spending a distance budget, speed times frame time,
 * on each update. setPath chooses the first segment; update then measures progress along the
 * current one and calls advanceSegment when it is used up, which picks the next pair of indices or
 * ends the run. Progress is kept as indices and a distance, so waypoint positions are looked up
 * afresh.
 */
#include "platform/paths/PathMover.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/services/Log.h"

namespace fm {

int PathMover::waypointCount() const {
  const GameObject* p = path_.get();
  return p ? p->childCount() : 0;
}

glm::vec3 PathMover::waypoint(int index) const {
  if (index < 0) return entry_;
  const GameObject* p = path_.get();
  const GameObject* w = p ? p->child(index) : nullptr;
  return w ? w->transform().position() : transform().position();
}

void PathMover::setPath(GameObject* path) {
  stop();
  path_ = path;
  if (!path || path->childCount() == 0) {
    engine().log().warning(
        "PATH: '" + gameObject().name() + "' was given " +
        (path ? "the path '" + path->name() + "' without waypoints" : std::string("no path")) +
        "; give the path object waypoint children");
    return;
  }
  started_ = true;
  direction_ = 1;
  along_ = 0;
  if (moveToPath) {
    entry_ = transform().position();
    from_ = -1;
    to_ = 0;
  } else {
    from_ = 0;
    to_ = path->childCount() > 1 ? 1 : 0;
    transform().setPosition(waypoint(0));
    if (orientToPath && to_ != from_) face(waypoint(to_) - waypoint(from_), 0);
    // A lone waypoint is already reached, so the run ends here without calling onPathEnd.
    if (path->childCount() == 1) finished_ = true;
  }
}

void PathMover::stop() {
  started_ = paused_ = finished_ = false;
  along_ = 0;
  from_ = 0;
  to_ = 1;
  direction_ = 1;
  resumeAt_ = 0;
}

void PathMover::pause(float seconds) {
  if (!started_ || finished_) return;
  paused_ = true;
  resumeAt_ = seconds > 0 ? time().time() + seconds : 0;
}

void PathMover::resume() {
  paused_ = false;
  resumeAt_ = 0;
}

// Moves on to the next segment; false when the path has ended.
bool PathMover::advanceSegment() {
  const int count = waypointCount();
  if (count == 0) return false;
  along_ = 0;
  from_ = to_;
  const bool atEnd = direction_ > 0 ? from_ >= count - 1 : from_ <= 0;
  if (!atEnd) {
    to_ = from_ + direction_;
    return true;
  }
  if (onPathEnd) onPathEnd();
  switch (loopType) {
    case LoopType::Once:
      finished_ = true;
      return false;
    case LoopType::Loop:
      from_ = 0;
      to_ = count > 1 ? 1 : 0;
      transform().setPosition(waypoint(0));
      return count > 1;
    case LoopType::Cycle:
      // The mover keeps its place and walks the closing segment from the last waypoint to the
      // first, where Loop jumps.
      to_ = 0;
      return count > 1;
    case LoopType::PingPong:
      direction_ = -direction_;
      to_ = from_ + direction_;
      return count > 1;
  }
  return false;
}

void PathMover::face(const glm::vec3& direction, float dt) {
  glm::vec3 d = direction;
  if (keepUpright) d.y = 0;
  // A segment straight up or down has no level direction, so the old facing stays; normalizing it
  // would divide by zero.
  if (glm::length(d) < 1e-5f) return;
  d = glm::normalize(d);
  // Left-handed look-at puts +z along the direction with +x to its right, our convention.
  const glm::quat target = glm::quatLookAtLH(d, std::abs(d.y) < 0.999f ? kUp : kForward);
  if (turnSpeed <= 0 || dt <= 0) {
    transform().setRotation(target);
    return;
  }
  const glm::quat now = transform().rotation();
  const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(now) * target)));
  // Slerp takes a fraction of the remaining angle: at 90 degrees per second, 0.02 s and 45 degrees
  // left, 1.8 / 45 = 0.04. A tiny angle goes straight to the target to avoid dividing by almost
  // zero.
  transform().setRotation(angle < 1e-3f ? target : slerpClamped(now, target, turnSpeed * dt / angle));
}

void PathMover::update() {
  if (!started_ || finished_) return;
  if (paused_) {
    // A resumeAt_ of 0 means no timer; the small tolerance keeps rounding from costing an extra
    // frame.
    if (resumeAt_ > 0 && time().time() + 1e-9 >= resumeAt_) {
      resume();
    } else {
      return;
    }
  }
  if (!path_) {
    stop();
    return;
  }
  const float dt = time().deltaTime();
  float remaining = std::max(0.0f, speed) * dt;
  // A path of waypoints all in one place would loop forever: a few laps per frame at most.
  for (int guard = 0; guard < 4 * std::max(1, waypointCount()) + 4; ++guard) {
    const glm::vec3 a = waypoint(from_), b = waypoint(to_);
    const float length = glm::length(b - a);
    if (remaining < length - along_) {
      along_ += remaining;
      break;
    }
    // What is left carries into the next segment: with 3 units to spend and 2 - 0.5 = 1.5 left on
    // this one, 1.5 go on. The clamp matters when a moving path shortens the segment below along_,
    // which would otherwise add distance.
    remaining -= std::max(0.0f, length - along_);
    if (!advanceSegment()) break;
  }
  const glm::vec3 a = waypoint(from_), b = waypoint(to_);
  const float length = glm::length(b - a);
  transform().setPosition(finished_ ? waypoint(from_)
                                    : (length > 1e-6f ? a + (b - a) * (along_ / length) : a));
  if (orientToPath && !finished_) face(b - a, dt);
}

void PathMover::describe(FieldList& fields) const {
  fields.add("speed", speed);
  fields.add("moving", isMoving());
  fields.add("paused", paused_);
  fields.add("finished", finished_);
  fields.add("currentPoint", from_);
  fields.add("path", path_);
}

}  // namespace fm
