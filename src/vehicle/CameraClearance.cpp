#include "vehicle/CameraClearance.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace fm {

namespace {
constexpr float kSkin = 0.05f;      // metres kept between the sphere and what it met
constexpr float kLookAhead = 6.0f;  // metres past the vehicle the fully pulled camera looks
}  // namespace

void CameraClearance::update() {
  if (!pulled_) return;
  pulled_ = false;
  // Something else placed the camera since: that pose stands.
  if (transform().position() != pulledPosition_) return;
  transform().setPosition(followPosition_);
  transform().setRotation(followRotation_);
}

void CameraClearance::lateUpdate() {
  if (!target) return;
  const glm::vec3 aim = target->transform().position();
  const glm::vec3 focus = aim + glm::vec3(0, focusHeight, 0);
  const glm::vec3 placed = transform().position();
  const glm::vec3 line = placed - focus;
  const float full = glm::length(line);
  if (full < 1e-3f) return;
  float free = full;
  RaycastHit hit;
  if (const PhysicsWorld* world = PhysicsWorld::find(engine());
      world && world->sphereCastStatic(focus, radius, line, full, hit))
    free = std::clamp(hit.distance - kSkin, std::min(closest, full), full);
  // How far in from the followers' pose: in at once (never a frame inside the wall), back out at
  // returnRate. A follower that changes its own distance is followed as it is.
  const float needed = full - free;
  if (needed >= pull_)
    pull_ = needed;
  else
    pull_ += (needed - pull_) * std::min(1.0f, returnRate * time().unscaledDeltaTime());
  if (pull_ < 1e-3f) {
    pull_ = 0;
    return;
  }
  pull_ = std::min(pull_, full - std::min(closest, full));
  followPosition_ = placed;
  followRotation_ = transform().rotation();
  const glm::vec3 at = focus + line / full * (full - pull_);
  transform().setPosition(at);
  // Come in close, it looks past the vehicle as much as at it: over the cab at the street ahead,
  // rather than down into the canopy.
  glm::vec3 ahead = aim - at;
  ahead.y = 0;
  const float across = glm::length(ahead);
  transform().lookAt(across > 1e-3f ? aim + ahead / across * (kLookAhead * pull_ / full) : aim);
  pulledPosition_ = transform().position();
  pulled_ = true;
}

void CameraClearance::describe(FieldList& fields) const {
  fields.add("target", target);
  fields.add("pull", pull_);
  fields.add("pulledIn", pulled_);
}

}  // namespace fm
