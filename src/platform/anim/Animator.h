// Boolean animation parameters on a character and the controller that turns them into a pose.
// Parameters are kept by name whatever the controller: setting one the controller does not use is
// allowed, reading one never set gives false, and replacing the controller keeps them all.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

namespace fm {

class Animator : public Component {
 public:
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  const std::map<std::string, bool, std::less<>>& parameters() const { return parameters_; }

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

  // The pose the parameters select now; empty without a controller.
  const std::string& currentPose() const;
  // Scaled seconds the current pose has been shown, for the renderer's cycles (a walk's step).
  float poseTime() const { return poseTime_; }

  void update() override;
  void describe(FieldList& fields) const override;

 private:
  std::map<std::string, bool, std::less<>> parameters_;
  std::shared_ptr<AnimatorController> controller_;
  std::string shownPose_;
  float poseTime_ = 0;
  // The pose the parameters selected when last asked (three readers a frame, a few changes a
  // minute): kept until a parameter, the controller or its rules change.
  mutable const std::string* pose_ = nullptr;
  mutable const AnimatorController* poseController_ = nullptr;
  mutable unsigned poseRevision_ = 0;
};

}  // namespace fm
