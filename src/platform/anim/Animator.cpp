/*
 * Keeps named booleans and resolves them through the controller to a pose name. The result is
 * cached by address, dropped when a parameter or the controller changes, and checked against the
 * controller's revision on each read. update() compares the current name with the one last shown
 * to restart or advance the pose clock.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Time.h"

namespace fm {

void Animator::setBool(std::string_view name, bool value) {
  auto it = parameters_.find(name);
  if (it != parameters_.end()) {
    // Repeated writes of the same value keep the cached pose.
    if (it->second == value) return;
    it->second = value;
  } else {
    parameters_.emplace(std::string(name), value);
  }
  pose_ = nullptr;
}

bool Animator::getBool(std::string_view name) const {
  auto it = parameters_.find(name);
  return it != parameters_.end() && it->second;
}

void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  pose_ = nullptr;
}

const std::string& Animator::currentPose() const {
  static const std::string kNone;
  if (!controller_) return kNone;
  if (!pose_ || poseController_ != controller_.get() || poseRevision_ != controller_->revision()) {
    pose_ = &controller_->poseFor([this](std::string_view name) { return getBool(name); });
    poseController_ = controller_.get();
    poseRevision_ = controller_->revision();
  }
  return *pose_;
}

void Animator::update() {
  const std::string& pose = currentPose();
  // Names are compared, so a parameter change that selects the same pose does not restart its
  // clock.
  if (pose != shownPose_) {
    shownPose_ = pose;
    poseTime_ = 0;
  } else {
    poseTime_ += time().deltaTime();
  }
}

void Animator::describe(FieldList& fields) const {
  fields.add("pose", currentPose());
  fields.add("controller", controller_ ? controller_->name() : std::string());
}

}  // namespace fm
