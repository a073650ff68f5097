#include "content/city/CityAutopilot.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityRoutes.h"
#include "content/GameplayScriptHooks.h"
#include "passengers/collisioncheck.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/kit/VehicleController.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "state/constants.h"

namespace fm {

namespace {

// Steering input per degree of heading error: full lock from 25 degrees off.
constexpr float kSteerPerDegree = 1.0f / 25;
// Below this speed the vehicle counts as stopped (m/s); braking further would, held at a
// standstill, select reverse.
constexpr float kStoppedSpeed = 0.6f;
constexpr float kWaypointReached = 3.5f;  // metres
constexpr float kSteerLookAhead = 10;     // metres down the leg that the steering aims for
constexpr float kTurnRoundSpeed = 3;      // m/s while turning round on the spot's street
constexpr float kKeepClear = 5.5f;        // metres kept to whatever is ahead when stopped
constexpr float kCarHalfLength = 2.5f;
constexpr float kCarHalfWidth = 1.1f;
constexpr float kPersonHalfWidth = 0.4f;
// Held this long, the autopilot edges on past whatever holds it (a car waiting for it to go).
constexpr float kGiveWayLimit = 8;
constexpr float kEdgeOnTime = 2.5f;

glm::vec2 flat(const glm::vec3& v) {
  return {v.x, v.z};
}

}  // namespace

void CityAutopilot::start() {
  auto* hooks = dynamic_cast<GameplayScriptHooks*>(engine().service<ScriptHooks>());
  setEnabled(hooks && hooks->autopilotOn());
}

void CityAutopilot::onEnable() {
  havePosition_ = false;
  odometer_ = 0;
  waited_ = 0;
  backoffs_ = 0;
  triesInARow_ = 0;
  backingOff_ = 0;
  remainingAtBackoff_ = 1e9f;
  resetProgress();
  planned_.reset();
  if (auto* vehicle = getComponent<VehicleController>()) vehicle->useKitControls = false;
}

void CityAutopilot::onDisable() {
  if (auto* vehicle = getComponent<VehicleController>()) {
    vehicle->setInputs(0, 0, 0);
    vehicle->useKitControls = true;
  }
}

GameObject* CityAutopilot::objective() const {
  if (constants::pickinstantiated)
    if (GameObject* zone = engine().findWithTag("pickup")) return zone;
  if (constants::dropinstantiated)
    if (GameObject* zone = engine().findWithTag("droppoint")) return zone;
  return nullptr;
}

void CityAutopilot::resetProgress() {
  bestRemaining_ = 1e9f;
  sinceCloser_ = 0;
}

void CityAutopilot::drive(float throttle, float brake, float steer) {
  if (auto* vehicle = getComponent<VehicleController>()) {
    vehicle->useKitControls = false;
    vehicle->setInputs(throttle, brake, steer);
  }
}

void CityAutopilot::plan(const glm::vec2& from, float heading, const glm::vec2& goal) {
  route_ = CityRoutes::route(from, heading, goal);
  next_ = 0;
  plannedGoal_ = goal;
}

float CityAutopilot::obstacleAhead(const glm::vec2& here, const glm::vec2& forward) const {
  const glm::vec2 left(-forward.y, forward.x);
  float nearest = 1e9f;
  auto check = [&](const glm::vec2& at, float halfWidth, float halfLength) {
    const glm::vec2 rel = at - here;
    const float ahead = glm::dot(rel, forward) - halfLength;
    if (ahead < -1 || ahead > lookAhead) return;
    if (std::abs(glm::dot(rel, left)) > corridor + halfWidth) return;
    nearest = std::min(nearest, std::max(0.0f, ahead));
  };
  for (GameObject* o : engine().findAllWithTag("pedestrian")) check(flat(o->transform().position()), kPersonHalfWidth, 0);
  for (const Handle<GameObject>& car : trafficCars()) {
    GameObject* o = car.get();
    if (!o || o->destroyed()) continue;
    const glm::vec2 at = flat(o->transform().position());
    check(at, kCarHalfWidth, kCarHalfLength);
    // Where a moving car will be over the next two seconds: one coming across is waited for
    // (checked every half second, about a car's length at town speeds).
    if (const PathMover* mover = o->getComponent<PathMover>(); mover && mover->isMoving())
      for (const float seconds : {0.5f, 1.0f, 1.5f, 2.0f})
        check(at + flat(o->transform().forward()) * mover->speed * seconds, kCarHalfWidth, kCarHalfLength);
  }
  return nearest;
}

const std::vector<Handle<GameObject>>& CityAutopilot::trafficCars() const {
  if (!carsFound_) {
    for (GameObject* o : engine().objects())
      if (o->getComponent<collisioncheck>()) cars_.emplace_back(o);
    carsFound_ = true;
  }
  return cars_;
}

void CityAutopilot::fixedUpdate() {
  const glm::vec3 position = transform().position();
  if (havePosition_) odometer_ += glm::length(flat(position - lastPosition_));
  lastPosition_ = position;
  havePosition_ = true;

  const Rigidbody* body = getComponent<Rigidbody>();
  GameObject* target = objective();
  if (!body || body->isKinematic() || !target) {
    planned_.reset();
    backingOff_ = 0;
    resetProgress();
    drive(0, 0, 0);
    return;
  }
  const glm::vec2 here = flat(position);
  const float yaw = transform().eulerAngles().y;
  const glm::vec2 goal = flat(target->transform().position());
  if (planned_.get() != target || glm::length(goal - plannedGoal_) > 2 || route_.empty()) {
    planned_ = target;
    plan(here, yaw, goal);
    resetProgress();
    if (route_.empty()) {
      drive(0, 0, 0);
      return;
    }
  }
  const float speed = body->speed();
  const glm::vec2 forward(std::sin(glm::radians(yaw)), std::cos(glm::radians(yaw)));
  const float along = glm::dot(flat(body->velocity()), forward);

  const glm::vec2 park = route_.back();
  const float toPark = glm::length(park - here);
  if (backingOff_ > 0) {
    // Held brake at a standstill selects reverse, which it then drives; the throttle of the
    // normal driving below turns the gearbox forward again.
    backingOff_ -= time().deltaTime();
    drive(0, 1, backOffSteer_);
    if (backingOff_ <= 0) {
      plan(here, yaw, goal);  // from where it now stands, facing as it now does
      resetProgress();
    }
    return;
  }
  if (next_ + 1 >= route_.size() && toPark < arrivalRadius) {
    resetProgress();
    triesInARow_ = 0;
    drive(0, speed > kStoppedSpeed && along > 0 ? 1.0f : 0.0f, 0);
    return;
  }
  // Past a waypoint once close to it or once it lies behind on the way to the next one.
  while (next_ + 1 < route_.size()) {
    const glm::vec2 w = route_[next_];
    const float distance = glm::length(w - here);
    const bool close = distance < kWaypointReached;
    // Beside it on the way out of a corner counts too, but only near it.
    const bool passed = distance < 9 && glm::dot(here - w, route_[next_ + 1] - w) > 0;
    if (!close && !passed) break;
    ++next_;
  }
  const glm::vec2 aim = route_[next_];
  const float toAim = glm::length(aim - here);
  // Steer for a point a little ahead on the leg toward the waypoint rather than for the waypoint
  // itself: off the line (wide out of a turn round), heading for a waypoint a block away barely
  // turns back toward the lane before the kerb or a building's corner.
  glm::vec2 steerAt = aim;
  if (next_ > 0) {
    const glm::vec2 from = route_[next_ - 1];
    const float legLength = glm::length(aim - from);
    if (legLength > 1e-3f) {
      const glm::vec2 direction = (aim - from) / legLength;
      const float at = glm::dot(here - from, direction) + kSteerLookAhead;
      if (at < legLength) steerAt = from + direction * std::max(at, 0.0f);
    }
  }
  const float error = deltaAngle(yaw, glm::degrees(std::atan2(steerAt.x - here.x, steerAt.y - here.y)));
  const float steer = std::clamp(error * kSteerPerDegree, -1.0f, 1.0f);

  // Speed: the corner at the next waypoint, the stop at the kerb, whatever is in the way.
  float wanted = cruiseSpeed;
  if (next_ + 1 < route_.size()) {
    const glm::vec2 in = aim - here;
    const glm::vec2 out = route_[next_ + 1] - aim;
    const float cosine = glm::dot(in, out) / std::max(1e-3f, glm::length(in) * glm::length(out));
    if (cosine < 0.7f)
      wanted = std::min(
          wanted, std::sqrt(cornerSpeed * cornerSpeed + 2 * stopDeceleration * std::max(0.0f, toAim - 3)));
  }
  const float remaining =
      toAim +
      CityRoutes::length(aim, {route_.begin() + static_cast<std::ptrdiff_t>(next_) + 1, route_.end()});
  // Not getting closer: traffic that never clears, or a crash that left it nosed into a wall or a
  // car with the wheels turning in vain.
  if (remaining < bestRemaining_ - 1) {
    bestRemaining_ = remaining;
    sinceCloser_ = 0;
  } else {
    sinceCloser_ += time().deltaTime();
  }
  if (remaining < remainingAtBackoff_ - 10) triesInARow_ = 0;  // got well clear: tries start over
  if (sinceCloser_ > stuckAfter) {
    // Reversing with the wheels turned away from the aim swings the nose toward it; every other
    // try turns the other way, in case that side is what holds it.
    const float side = error >= 0 ? -1.0f : 1.0f;
    backOffSteer_ = triesInARow_ % 2 == 0 ? side : -side;
    backingOff_ = backOffTime * (1 + 0.5f * static_cast<float>(std::min(triesInARow_, 4)));
    ++triesInARow_;
    ++backoffs_;
    remainingAtBackoff_ = remaining;
    stuck_ = 0;
    resetProgress();
    drive(0, 1, backOffSteer_);
    return;
  }
  wanted = std::min(
      wanted, std::sqrt(2 * stopDeceleration * std::max(0.0f, remaining - arrivalRadius * 0.5f)) + 0.8f);
  if (std::abs(error) > 45) wanted = std::min(wanted, std::abs(error) > 100 ? kTurnRoundSpeed : cornerSpeed);

  const float obstacle = stuck_ > kGiveWayLimit ? 1e9f : obstacleAhead(here, forward);
  if (obstacle < 1e8f) {
    const float room = obstacle - kKeepClear;
    wanted = std::min(wanted, room <= 0 ? 0.0f : std::sqrt(2 * stopDeceleration * room));
  }
  if (wanted < 0.5f) {
    waited_ += time().deltaTime();
    stuck_ += time().deltaTime();
  } else if (stuck_ <= kGiveWayLimit) {
    stuck_ = 0;
  }
  if (stuck_ > kGiveWayLimit + kEdgeOnTime) stuck_ = 0;

  if (wanted < 0.5f) {
    drive(0, along > kStoppedSpeed ? 1.0f : 0.0f, steer);
  } else if (along > wanted + 1.0f) {
    drive(0, 0.7f, steer);
  } else if (along < wanted) {
    drive(wanted < 4 ? 0.6f : 1.0f, 0, steer);
  } else {
    drive(0, 0, steer);
  }
}

void CityAutopilot::describe(FieldList& fields) const {
  fields.add("odometer", odometer_);
  fields.add("waited", waited_);
  fields.add("waypoint", static_cast<int>(next_));
  fields.add("waypoints", static_cast<int>(route_.size()));
  fields.add("backoffs", backoffs_);
}

}  // namespace fm
