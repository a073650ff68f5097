/*
 * Stores each pose relative to its parent and works out world poses on demand. Setters for world
 * values convert into the parent's space, store the local result and call touch(), which takes a
 * fresh number from one shared counter. world() compares the newest number on the way up to the
 * root with the one its cached pose was built for, and rebuilds only on a difference. A change
 * therefore costs nothing below it until a descendant is read. Transforms with mirror users also
 * copy their number into a shared table.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/services/Log.h"

namespace fm {

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = quatFromEuler(degrees);
  touch();
}

void Transform::touch() {
  // One counter for every transform, so that a re-parented object always reads newer than anything
  // its old or new parents held.
  stamp_ = ++stampCounter_;
  // Slot -1 means nobody mirrors this transform, so its changes leave the table and its counter
  // alone.
  if (mirrorSlot_ >= 0) {
    mirror_[mirrorSlot_] = stamp_;
    ++mirroredChanges_;
  }
}

Transform::~Transform() {
  // The slot goes back even if users remain, so an index from mirrorStamp() must not be used after
  // the transform is gone.
  if (mirrorSlot_ >= 0) freeMirrors_.push_back(mirrorSlot_);
}

std::size_t Transform::mirrorStamp() {
  // The first user claims a slot and later ones share it. Callers get an index because a push_back
  // may move the table, which also ends the life of a pointer from mirroredStamps().
  if (mirrorUsers_++ == 0) {
    if (!freeMirrors_.empty()) {
      mirrorSlot_ = freeMirrors_.back();
      freeMirrors_.pop_back();
    } else {
      mirrorSlot_ = static_cast<std::int32_t>(mirror_.size());
      mirror_.push_back(0);
    }
    // A reused slot still holds its former owner's stamp.
    mirror_[mirrorSlot_] = stamp_;
  }
  return static_cast<std::size_t>(mirrorSlot_);
}

void Transform::stopMirroring() {
  // With two users the first call only lowers the count to 1; the second frees the slot. Calls
  // beyond that do nothing.
  if (mirrorUsers_ == 0 || --mirrorUsers_ > 0) return;
  freeMirrors_.push_back(mirrorSlot_);
  mirrorSlot_ = -1;
}

std::uint64_t Transform::hierarchyStamp() const {
  std::uint64_t newest = 0;
  for (const Transform* t = this; t; t = t->parent_) newest = std::max(newest, t->stamp_);
  return newest;
}

const Transform::World& Transform::world() const {
  // The parent's first: its stamp is then the newest of everything above, so this level's is one max.
  const World* above = parent_ ? &parent_->world() : nullptr;
  // Own stamp 5 under a parent at 9 gives 9; once the parent is touched at 12, the cached 9 no
  // longer matches and the pose is rebuilt.
  const std::uint64_t stamp = above ? std::max(stamp_, above->stamp) : stamp_;
  if (world_.stamp != stamp) {
    // Applied right to left: scale, then rotation, then translation.
    const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1), localScale_);
    world_.matrix = above ? above->matrix * local : local;
    world_.rotation = above ? glm::normalize(above->rotation * localRotation_) : localRotation_;
    world_.stamp = stamp;
  }
  return world_;
}

glm::mat4 Transform::localToWorldMatrix() const { return world().matrix; }

glm::mat4 Transform::worldToLocalMatrix() const {
  const World& w = world();
  // The inverse has its own stamp, so it is worked out only for transforms asked for it, once per
  // pose.
  if (w.inverseStamp != w.stamp) {
    world_.inverse = glm::inverse(w.matrix);
    world_.inverseStamp = w.stamp;
  }
  return world_.inverse;
}

glm::vec3 Transform::position() const {
  // Goes through the parent's matrix, so reading a position just after moving this object doesn't
  // rebuild its own.
  return parent_ ? glm::vec3(parent_->world().matrix * glm::vec4(localPosition_, 1)) : localPosition_;
}

void Transform::setPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->world().rotation * localRotation_) : localRotation_;
}

void Transform::setRotation(const glm::quat& q) {
  // World rotation is parent * local, so local is the parent's inverse * q.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::right() const { return rotation() * kRight; }
glm::vec3 Transform::up() const { return rotation() * kUp; }

void Transform::translate(const glm::vec3& delta, Space space) {
  // The delta is rotated but not scaled: a step of 1 covers one world unit under any parent scale.
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat turn = quatFromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * turn);
  else
    setRotation(turn * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // The offset from the point is turned, then the object itself: 90 degrees about y around the
  // origin takes (0, 0, 1) to (1, 0, 0).
  setPosition(point + turn * (position() - point));
  setRotation(turn * rotation());
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldPoint - position();
  if (glm::length(dir) < 1e-6f) return;
  glm::vec3 up = worldUp;
  // Within about 0.8 degrees of the view direction, up no longer fixes the roll, so the forward
  // axis stands in for it.
  if (std::abs(glm::dot(glm::normalize(dir), glm::normalize(up))) > 0.9999f) up = kForward;
  // Left-handed look-at puts +z along the direction with +x to its right, our convention.
  setRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  touch();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Starting at the new parent itself also rejects parenting to oneself. A loop would keep the
  // walks up to the root from ending.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) {
      owner_.engine().log().warning("TRANSFORM: cannot parent an object under its own descendant");
      return;
    }
  // Read before the links change, as all three depend on the old parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // detachFromParent() touches only when there was a parent, so a former root needs this one.
  touch();
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // World scale 6 under a parent of 2 gives local 3; a zero parent axis keeps the world value
    // instead of dividing. No further touch is needed, since nothing has read this transform's own
    // world() since setRotation().
    localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                            ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  owner_.refreshActiveInHierarchy(true);
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) {
    owner_.engine().log().warning("TRANSFORM: '" + owner_.name() + "' has no child " + std::to_string(index));
    return nullptr;
  }
  return children_[index];
}

Transform* Transform::find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->owner_.name() == name) return c;
  return nullptr;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Removed before clamping, so the index counts among the others: with three children, 5 becomes
  // 2, the last place. Order doesn't affect poses, hence no touch.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// A transform counts as a child of itself here.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

}  // namespace fm
