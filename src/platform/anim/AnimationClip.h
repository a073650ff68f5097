// A keyframed clip loaded with a model ("walk", "sit"): per target node, tracks of translation,
// rotation or scale keys, sampled at a time in seconds. Clips loop or hold their last key as the
// player asks; a clip knows only node indices, the player binds them to objects.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace fm {

// A node's local pose, what clips write and blending mixes.
struct NodePose {
  glm::vec3 translation{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};

  // `a` moved toward `b` by `t` (0..1): positions and scales linearly, rotations along the arc.
  static NodePose blend(const NodePose& a, const NodePose& b, float t);
};

struct AnimationTrack {
  enum class Property { Translation, Rotation, Scale };
  int node = -1;
  Property property = Property::Rotation;
  bool step = false;          // holds each key until the next instead of interpolating
  std::vector<float> times;   // seconds, ascending
  std::vector<glm::vec4> values;  // xyz for translation and scale; quaternion x, y, z, w for rotation
};

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, std::vector<AnimationTrack> tracks);

  const std::string& name() const { return name_; }
  // The last key's time; 0 for a clip without keys.
  float duration() const { return duration_; }
  const std::vector<AnimationTrack>& tracks() const { return tracks_; }

  // Writes the clip at `seconds` over the poses its tracks name (indices into `poses`; others
  // and out-of-range nodes are left alone). Before the first key a track holds the first.
  void sample(float seconds, std::vector<NodePose>& poses) const;

 private:
  std::string name_;
  std::vector<AnimationTrack> tracks_;
  float duration_ = 0;
};

}  // namespace fm
