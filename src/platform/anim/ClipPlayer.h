// Plays a model's animation clips on the objects of its nodes, the clip chosen by an animator:
// each late step it shows the clip named after the animator's current pose (or the clip that pose
// is mapped to), blending from what was shown over `fadeSeconds` whenever the clip changes.
//
// Clips loop unless set to hold their last key (a sit, a fall). A pose with no clip keeps showing
// the last one and is reported once. Only the nodes some clip moves are written; others are left
// to whoever else moves them.
//
// A figure that no rule reads the limbs of (a pedestrian: its hits, walk and fall are its root's)
// may be set to pose only when frames are drawn. A headless run then still plays its clips (the
// clip, its time and the fade go on) but writes no limb's transform, which is most of what a
// crowd costs there.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace fm {

class Animator;

class ClipPlayer : public Component {
 public:
  Handle<Animator> animator;
  float fadeSeconds = 0.2f;
  bool poseOnlyWhenDrawn = false;

  // `targets[n]` is the object of node n; `rest` the nodes' rest poses (what a clip that leaves a
  // node alone shows for it).
  void setClips(std::shared_ptr<const std::vector<AnimationClip>> clips, std::vector<Handle<GameObject>> targets,
                std::vector<NodePose> rest);
  // Shows `clip` for pose `pose` ("death" -> "fall").
  void mapPose(std::string pose, std::string clip) {
    poseClips_[std::move(pose)] = std::move(clip);
    lookedUpClip_ = nullptr;
  }
  void setHolds(std::string clip) { holds_.insert(std::move(clip)); }

  // The clip shown now (empty before the first step) and its time in seconds.
  const std::string& currentClip() const { return current_; }
  float clipTime() const { return time_; }
  const AnimationClip* findClip(std::string_view name) const;

  void lateUpdate() override;
  void describe(FieldList& fields) const override;

 private:
  void show(const AnimationClip& clip, float seconds, std::vector<NodePose>& poses) const;

  std::shared_ptr<const std::vector<AnimationClip>> clips_;
  std::vector<Handle<GameObject>> targets_;
  std::vector<NodePose> rest_;
  std::vector<bool> animated_;
  std::map<std::string, std::string, std::less<>> poseClips_;
  std::set<std::string, std::less<>> holds_;
  std::set<std::string, std::less<>> reported_;
  std::string current_;
  float time_ = 0;
  std::vector<NodePose> from_;  // what was shown when the clip changed
  float fade_ = 1;               // 0..1 of the way from `from_` to the clip
  std::vector<NodePose> shown_;
  std::vector<NodePose> scratch_;
  std::string lookedUpPose_;  // the pose whose clip was looked up last, the clip and its name
  std::string lookedUpWanted_;
  const AnimationClip* lookedUpClip_ = nullptr;
};

}  // namespace fm
