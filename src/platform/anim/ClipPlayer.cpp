/*
 * Turns an animator's pose into node transforms once per late step. setClips comes first: it sizes
 * the per-node arrays to the targets, so one node index fits them all. lateUpdate then resolves
 * the pose to a clip, advances the clock and the fade, samples into a scratch buffer, blends and
 * writes the transforms. The result stays in shown_, where the next clip change starts its blend.
 */
#include "platform/anim/ClipPlayer.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace fm {

void ClipPlayer::setClips(std::shared_ptr<const std::vector<AnimationClip>> clips,
                          std::vector<Handle<GameObject>> targets, std::vector<NodePose> rest) {
  clips_ = std::move(clips);
  // It points into the old clip list, so it must not outlive it.
  lookedUpClip_ = nullptr;
  targets_ = std::move(targets);
  rest_ = std::move(rest);
  rest_.resize(targets_.size());
  animated_.assign(targets_.size(), false);
  if (clips_)
    for (const AnimationClip& c : *clips_)
      for (const AnimationTrack& t : c.tracks())
        if (static_cast<std::size_t>(t.node) < animated_.size()) animated_[t.node] = true;
  current_.clear();
  shown_ = rest_;
  from_ = rest_;
  fade_ = 1;
}

const AnimationClip* ClipPlayer::findClip(std::string_view name) const {
  if (!clips_) return nullptr;
  for (const AnimationClip& c : *clips_)
    if (c.name() == name) return &c;
  return nullptr;
}

void ClipPlayer::show(const AnimationClip& clip, float seconds, std::vector<NodePose>& poses) const {
  const float d = clip.duration();
  float t = seconds;
  // At 5 seconds a 2-second clip that holds shows its end, 2, and one that loops shows 1; a
  // zero-length clip skips the fmod.
  if (d > 0) t = holds_.count(clip.name()) ? std::min(seconds, d) : std::fmod(seconds, d);
  poses = rest_;
  clip.sample(t, poses);
}

void ClipPlayer::lateUpdate() {
  const Animator* a = animator.get();
  if (!a || !clips_) return;
  const std::string& pose = a->currentPose();
  // The pose changes a few times a minute: its clip is looked up when it does.
  if (pose != lookedUpPose_ || !lookedUpClip_) {
    auto mapped = poseClips_.find(pose);
    lookedUpWanted_ = mapped != poseClips_.end() ? mapped->second : pose;
    lookedUpClip_ = findClip(lookedUpWanted_);
    lookedUpPose_ = pose;
  }
  const std::string& wanted = lookedUpWanted_;
  const AnimationClip* clip = lookedUpClip_;
  if (!clip) {
    if (!wanted.empty() && reported_.insert(wanted).second)
      engine().log().warning("ANIM: '" + gameObject().name() + "' has no clip '" + wanted + "'; keeping '" +
                             current_ + "'");
    clip = findClip(current_);
    if (!clip) return;
  }
  const float dt = time().deltaTime();
  if (clip->name() != current_) {
    // shown_ may itself be halfway through a fade, so a change during a fade goes on from the
    // visible pose without a jump.
    from_ = shown_;
    fade_ = current_.empty() ? 1.0f : 0.0f;
    current_ = clip->name();
    time_ = 0;
  } else {
    time_ += dt;
    // With fadeSeconds 0.2 and steps of 0.05 the fade grows by 0.25 a step and ends four steps
    // after the change.
    fade_ = fadeSeconds > 0 ? std::min(1.0f, fade_ + dt / fadeSeconds) : 1.0f;
  }
  // Nothing draws (headless): the limbs keep what they show. A fade that starts now starts from it.
  if (poseOnlyWhenDrawn && !engine().backend()) return;
  std::vector<NodePose>& poses = scratch_;  // kept between frames: no allocation per frame
  show(*clip, time_, poses);
  if (fade_ < 1)
    for (std::size_t n = 0; n < poses.size(); ++n) poses[n] = NodePose::blend(from_[n], poses[n], fade_);
  for (std::size_t n = 0; n < targets_.size(); ++n) {
    if (!animated_[n]) continue;
    if (GameObject* o = targets_[n].get()) {
      o->transform().setLocalPosition(poses[n].translation);
      o->transform().setLocalRotation(poses[n].rotation);
      o->transform().setLocalScale(poses[n].scale);
    }
  }
  // poses is scratch_ by reference: the swap keeps this step's result and leaves the older buffer
  // for show to overwrite.
  shown_.swap(poses);
}

void ClipPlayer::describe(FieldList& fields) const {
  fields.add("clip", current_);
  fields.add("time", time_);
  fields.add("fadeSeconds", fadeSeconds);
}

}  // namespace fm
