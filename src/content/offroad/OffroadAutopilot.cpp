/*
 * Each physics step adds the ground covered to the odometer, finds the current target by tag, and
 * turns heading error and remaining distance into one throttle, brake and steer command. Those
 * commands go through drive(), which also switches the kit controls off again each time. Enabling
 * restarts the odometer, and disabling zeroes the inputs before giving the kit controls back.
 */
#include "content/offroad/OffroadAutopilot.h"

#include <algorithm>
#include <cmath>

#include "content/GameplayScriptHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "state/constants.h"

namespace fm {

namespace {

// Steering input per degree of heading error: full lock from 25 degrees off.
constexpr float kSteerPerDegree = 1.0f / 25;
constexpr float kSharpTurn = 45;  // degrees
// Below this speed inside the arrival radius the vehicle counts as parked (m/s); braking further
// would, held at a standstill, select reverse.
constexpr float kParkedSpeed = 0.6f;

}  // namespace

void OffroadAutopilot::start() {
  // With no hooks service, or one of another type, the cast gives null and the autopilot is
  // disabled.
  auto* hooks = dynamic_cast<GameplayScriptHooks*>(engine().service<ScriptHooks>());
  setEnabled(hooks && hooks->autopilotOn());
}

void OffroadAutopilot::onEnable() {
  // The first step then only records a position, so ground covered while disabled is not counted.
  havePosition_ = false;
  odometer_ = 0;
  if (auto* vehicle = getComponent<VehicleController>()) vehicle->useKitControls = false;
}

void OffroadAutopilot::onDisable() {
  if (auto* vehicle = getComponent<VehicleController>()) {
    vehicle->setInputs(0, 0, 0);
    vehicle->useKitControls = true;
  }
}

GameObject* OffroadAutopilot::objective() const {
  // Pickup wins if both flags are set; a flag without a tagged object falls through.
  if (constants::pickinstantiated)
    if (GameObject* zone = engine().findWithTag("pickup")) return zone;
  if (constants::dropinstantiated)
    if (GameObject* zone = engine().findWithTag("droppoint")) return zone;
  return nullptr;
}

void OffroadAutopilot::drive(float throttle, float brake, float steer) {
  if (auto* vehicle = getComponent<VehicleController>()) {
    vehicle->useKitControls = false;
    vehicle->setInputs(throttle, brake, steer);
  }
}

void OffroadAutopilot::fixedUpdate() {
  const glm::vec3 here = transform().position();
  if (havePosition_) odometer_ += glm::length(glm::vec2(here.x - lastPosition_.x, here.z - lastPosition_.z));
  lastPosition_ = here;
  havePosition_ = true;

  const Rigidbody* body = getComponent<Rigidbody>();
  GameObject* target = objective();
  if (!body || body->isKinematic() || !target) {
    drive(0, 0, 0);
    return;
  }
  const glm::vec3 goal = target->transform().position();
  const glm::vec2 flat(goal.x - here.x, goal.z - here.z);
  const float distance = glm::length(flat);
  const float speed = body->speed();
  const float forward = glm::dot(body->velocity(), transform().forward());
  if (distance < arrivalRadius) {
    drive(0, speed > kParkedSpeed && forward > 0 ? 1.0f : 0.0f, 0);
    return;
  }
  // Taking x before z makes +z 0 degrees and +x 90, as yaw is measured.
  const float error = deltaAngle(transform().eulerAngles().y, glm::degrees(std::atan2(flat.x, flat.y)));
  const float steer = std::clamp(error * kSteerPerDegree, -1.0f, 1.0f);
  // v = sqrt(2ad): by default, 21.5 m out leaves 20 m to brake in, so 10 m/s.
  float wanted =
      std::min(cruiseSpeed, std::sqrt(2 * stopDeceleration * std::max(0.0f, distance - arrivalRadius)));
  if (std::abs(error) > kSharpTurn) wanted = std::min(wanted, turnSpeed);
  // Keeps it creeping in as the braking curve nears zero at the radius.
  wanted = std::max(wanted, 1.5f);
  // Coasting between the limits separates throttle from brake: for 6 m/s wanted, it brakes above
  // 7.5.
  if (forward > wanted + 1.5f)
    drive(0, 0.6f, steer);
  else if (forward < wanted)
    drive(1, 0, steer);
  else
    drive(0, 0, steer);
}

void OffroadAutopilot::describe(FieldList& fields) const {
  fields.add("odometer", odometer_);
  fields.add("cruiseSpeed", cruiseSpeed);
}

}  // namespace fm
