#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/PhysicsSlots.h"

namespace fm {

void BoxCollider::setSize(const glm::vec3& size) {
  const glm::vec3 s = glm::abs(size);
  if (s == size_) return;
  size_ = s;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(const glm::vec3& scale) const {
  const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(1e-3f));
  auto shape = std::make_unique<btBoxShape>(toBt(half));
  // Bullet's margin sits inside the box; a small box (a pedestrian at a tenth of full size) needs a
  // smaller one than the usual 4 cm.
  shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  return shape;
}

void BoxCollider::describe(FieldList& fields) const {
  Collider::describe(fields);
  fields.add("size", size_);
}

}  // namespace fm
