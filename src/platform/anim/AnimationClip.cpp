/*
 * Builds clips from keyframe tracks and evaluates them at a given time. The constructor drops
 * malformed tracks, and sample() relies on that: it reads the first and last keys and pairs times
 * with values by index without checking again. Each track overwrites one property of one pose, so
 * whatever the caller put in the other properties shows through.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace fm {

NodePose NodePose::blend(const NodePose& a, const NodePose& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {glm::mix(a.translation, b.translation, t), glm::slerp(a.rotation, b.rotation, t),
          glm::mix(a.scale, b.scale, t)};
}

AnimationClip::AnimationClip(std::string name, std::vector<AnimationTrack> tracks)
    : name_(std::move(name)), tracks_(std::move(tracks)) {
  // A track needs one value per key and keys in order; anything else is dropped, not guessed at.
  std::erase_if(tracks_, [](const AnimationTrack& t) {
    return t.times.empty() || t.times.size() != t.values.size() || t.node < 0 ||
           !std::is_sorted(t.times.begin(), t.times.end());
  });
  for (const AnimationTrack& t : tracks_) duration_ = std::max(duration_, t.times.back());
}

void AnimationClip::sample(float seconds, std::vector<NodePose>& poses) const {
  for (const AnimationTrack& t : tracks_) {
    if (static_cast<std::size_t>(t.node) >= poses.size()) continue;
    // The key at or before `seconds`, and how far toward the next one.
    const auto next = std::upper_bound(t.times.begin(), t.times.end(), seconds);
    glm::vec4 value;
    if (next == t.times.begin()) {
      value = t.values.front();
    } else if (next == t.times.end()) {
      value = t.values.back();
    } else {
      // With keys at 0, 1 and 3 s, sampling at 1.5 finds the key at 3 as `next`, so i = 1, span =
      // 2 and f = 0.25.
      const std::size_t i = static_cast<std::size_t>(next - t.times.begin()) - 1;
      const float span = t.times[i + 1] - t.times[i];
      const float f = t.step || span <= 0 ? 0.0f : (seconds - t.times[i]) / span;
      if (t.property == AnimationTrack::Property::Rotation) {
        // Keys store x, y, z, w, but this constructor takes w first.
        const glm::quat a(t.values[i].w, t.values[i].x, t.values[i].y, t.values[i].z);
        const glm::quat b(t.values[i + 1].w, t.values[i + 1].x, t.values[i + 1].y, t.values[i + 1].z);
        const glm::quat q = glm::slerp(a, b, f);
        value = {q.x, q.y, q.z, q.w};
      } else {
        value = glm::mix(t.values[i], t.values[i + 1], f);
      }
    }
    NodePose& pose = poses[static_cast<std::size_t>(t.node)];
    switch (t.property) {
      case AnimationTrack::Property::Translation:
        pose.translation = glm::vec3(value);
        break;
      case AnimationTrack::Property::Rotation:
        // Also covers keys held as they are before the first or after the last, which no slerp has
        // touched.
        pose.rotation = glm::normalize(glm::quat(value.w, value.x, value.y, value.z));
        break;
      case AnimationTrack::Property::Scale:
        pose.scale = glm::vec3(value);
        break;
    }
  }
}

}  // namespace fm
