/*
 * Gives the collider a Bullet sphere sized from its radius and the world scale.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace fm {

void SphereCollider::setRadius(float radius) {
  radius = std::abs(radius);
  if (radius == radius_) return;
  radius_ = radius;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(const glm::vec3& scale) const {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) gives 1.5.
  // The floor keeps a zero radius from making an empty shape.
  return std::make_unique<btSphereShape>(std::max(1e-3f, radius_ * std::max({scale.x, scale.y, scale.z})));
}

void SphereCollider::describe(FieldList& fields) const {
  Collider::describe(fields);
  fields.add("radius", radius_);
}

}  // namespace fm
