/*
 * Each frame this projects the arrow's unshifted place into the viewport, picks a goal offset in
 * vehicle axes, and eases the kept offset towards it.
 */
#include "content/vehicles/GuideArrowClearance.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/FieldList.h"
#include "platform/render/Camera.h"

namespace fm {

void GuideArrowClearance::describe(FieldList& fields) const {
  fields.add("offset", offset_);
}

void GuideArrowClearance::start() {
  home_ = transform().localPosition();
}

void GuideArrowClearance::lateUpdate() {
  Transform* vehicle = transform().parent();
  Camera* camera = Camera::main(engine());
  if (!vehicle || !camera) return;
  glm::vec3 goal(0);
  // Tests the home place, not the shifted one: an arrow already lowered would pass the test, rise
  // again and bob.
  const glm::vec3 own = vehicle->transformPoint(home_);
  const glm::vec3 seen = camera->worldToViewportPoint(own);
  const float limit = 1 - topBand;
  if (seen.z > camera->nearClip() && seen.y > limit) {
    const float depth = std::max(camera->nearClip() + 0.5f, seen.z - pullIn);
    const glm::vec3 under = camera->viewportToWorldPoint({seen.x, limit, depth});
    goal = vehicle->inverseTransformPoint(under) - home_;
  }
  // Real time: the boarding views run at a tenth of the game's speed.
  const float dt = time().unscaledDeltaTime();
  // Frame-rate independent easing: at rate 10, a 0.1 s frame closes 1 - e^-1, about 63%, of the
  // gap, never overshooting.
  offset_ += (goal - offset_) * (1 - std::exp(-rate * dt));
  transform().setLocalPosition(home_ + offset_);
}

}  // namespace fm
