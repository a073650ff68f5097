/*
 * Keeps rules in the order they were added and answers a pose query by walking them from the
 * front.
 */
#include "platform/anim/AnimatorController.h"

namespace fm {

AnimatorController::AnimatorController(std::string name, std::string defaultPose)
    : name_(std::move(name)), defaultPose_(std::move(defaultPose)) {}

AnimatorController& AnimatorController::addRule(std::string parameter, std::string pose) {
  rules_.push_back({std::move(parameter), std::move(pose)});
  return *this;
}

const std::string& AnimatorController::poseFor(const std::function<bool(std::string_view)>& getBool) const {
  // With rules for walk then sit and both parameters true, the walk rule's pose is returned.
  for (const Rule& r : rules_)
    if (getBool(r.parameter)) return r.pose;
  return defaultPose_;
}

}  // namespace fm
