// Position, rotation and scale of a scene object, locally (relative to its parent) and in the world.
//
// Axes: x right, y up, z forward. Rotations as Euler angles are degrees (see MathUtil.h for the
// order); Euler angles read back normalised to 0..360. Children are ordered: child k is the k-th
// added (or re-parented) under this transform.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fm {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  // Setting what a transform already holds is no change: its stamp (and so every cached world
  // pose under it) stays. Animation and pose rules write the same values frame after frame.
  void setLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    touch();
  }
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q) {
    const glm::quat normalized = glm::normalize(q);
    if (normalized == localRotation_) return;
    localRotation_ = normalized;
    touch();
  }
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    touch();
  }

  glm::vec3 position() const;
  void setPosition(const glm::vec3& worldPosition);
  glm::quat rotation() const;
  void setRotation(const glm::quat& worldRotation);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& worldDegrees);
  // World scale, ignoring shear from rotated non-uniform parents.
  glm::vec3 lossyScale() const;
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  // Moves by `delta`, in world axes or in this object's own axes.
  void translate(const glm::vec3& delta, Space space = Space::Self);
  // Turns by Euler angles in degrees about world axes or this object's own axes.
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  // Turns forward toward a world point, keeping world up.
  void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
  }

  Transform* parent() const { return parent_; }
  // Re-parents; by default the world pose is kept. A null parent makes this a root.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child k, or null (with a warning in the log) when there is no such child.
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // First direct child with that name, or null.
  Transform* find(std::string_view name) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  bool isChildOf(const Transform& ancestor) const;

  // A number that grows whenever this transform's local pose, scale or parent changes. The physics
  // world compares hierarchyStamp() with the value it saw to notice a moved collider without
  // recomputing hundreds of world poses every step.
  std::uint64_t changeStamp() const { return stamp_; }
  // The newest change stamp of this transform and its parents: it differs from an earlier reading
  // exactly when the world pose may have changed since.
  std::uint64_t hierarchyStamp() const;
  // The newest stamp of any transform: unchanged since an earlier reading means nothing moved.
  static std::uint64_t latestStamp() { return stampCounter_; }
  // Mirrors this transform's change stamp into one shared, packed table, so that the physics world
  // can check hundreds of scenery colliders each step without visiting each transform. Returns
  // the entry in mirroredStamps(); every call needs a stopMirroring.
  std::size_t mirrorStamp();
  void stopMirroring();
  static const std::uint64_t* mirroredStamps() { return mirror_.data(); }
  // Counts changes to mirrored transforms: unchanged since an earlier reading means none of them
  // moved, however much else did.
  static std::uint64_t mirroredChanges() { return mirroredChanges_; }

 private:
  friend class GameObject;
  friend class Engine;
  void detachFromParent();
  void touch();

  // The world pose as last worked out, and the hierarchy stamp it holds for (0: never). Most of a
  // scene stands still, and what moves is read many times a frame (by its children, the physics
  // world, the renderer and the game's rules), so each is worked out once per change.
  struct World {
    glm::mat4 matrix{1};
    glm::quat rotation{1, 0, 0, 0};
    std::uint64_t stamp = 0;
    glm::mat4 inverse{1};
    std::uint64_t inverseStamp = 0;
  };
  const World& world() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::uint64_t stamp_ = 0;  // next to parent_: the physics world reads parents' two together
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  mutable World world_;
  std::int32_t mirrorSlot_ = -1;
  std::int32_t mirrorUsers_ = 0;
  static inline std::uint64_t stampCounter_ = 0;
  static inline std::uint64_t mirroredChanges_ = 0;
  static inline std::vector<std::uint64_t> mirror_;
  static inline std::vector<std::int32_t> freeMirrors_;
};

}  // namespace fm
