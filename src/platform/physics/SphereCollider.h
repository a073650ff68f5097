// A sphere collider of `radius` (object units; the largest axis of the world scale applies).
#pragma once

#include "platform/physics/Collider.h"

namespace fm {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
  void describe(FieldList& fields) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace fm
