// Maps an animator's boolean parameters to the pose a character shows ("walk", "sit", "idle",
// "death"): an ordered list of rules, the first whose parameter is true wins, else the default pose.
// Shared between the animators that use it; replace an animator's controller to change how its
// parameters look (the companion passenger gets its own).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fm {

class AnimatorController {
 public:
  struct Rule {
    std::string parameter;
    std::string pose;
  };

  explicit AnimatorController(std::string name, std::string defaultPose = "idle");

  const std::string& name() const { return name_; }
  const std::string& defaultPose() const { return defaultPose_; }
  // Adds a rule after the existing ones: while `parameter` is true, show `pose`.
  AnimatorController& addRule(std::string parameter, std::string pose);
  const std::vector<Rule>& rules() const { return rules_; }
  // Grows with every rule added, so that an animator knows when a pose it worked out may be stale.
  unsigned revision() const { return static_cast<unsigned>(rules_.size()); }

  // The pose for parameters read through `getBool`.
  const std::string& poseFor(const std::function<bool(std::string_view)>& getBool) const;

 private:
  std::string name_;
  std::string defaultPose_;
  std::vector<Rule> rules_;
};

}  // namespace fm
