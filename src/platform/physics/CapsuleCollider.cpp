/*
 * Turns radius, overall height and axis into a Bullet capsule; the setters ask for a rebuild only
 * when the stored value really changes.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace fm {

void CapsuleCollider::setRadius(float radius) {
  radius = std::abs(radius);
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height = std::abs(height);
  if (height == height_) return;
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
  if (axis == direction_) return;
  direction_ = axis;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(const glm::vec3& scale) const {
  const int axis = static_cast<int>(direction_);
  // These are the two axes across the capsule: for Y (1) they are z and x. A capsule stays round,
  // so the larger scale wins.
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float radius = std::max(1e-3f, radius_ * across);
  // Bullet wants the height without the caps: 2 - 2 × 0.5 = 1 by default. A capsule too short for
  // its caps becomes a sphere.
  const float cylinder = std::max(0.0f, height_ * scale[axis] - 2 * radius);
  switch (direction_) {
    case Axis::X:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Axis::Z:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

void CapsuleCollider::describe(FieldList& fields) const {
  Collider::describe(fields);
  fields.add("radius", radius_);
  fields.add("height", height_);
  fields.add("direction", direction_);
}

}  // namespace fm
