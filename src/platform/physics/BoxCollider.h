// A box collider: `size` is the box's full extent along the object's x, y and z, in the object's
// own units (a 1 x 1 x 1 box by default). The size can change at run time.
#pragma once

#include "platform/physics/Collider.h"

namespace fm {

class BoxCollider : public Collider {
 public:
  glm::vec3 size() const { return size_; }
  // Negative components are taken as their absolute value.
  void setSize(const glm::vec3& size);

  std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
  void describe(FieldList& fields) const override;

 private:
  glm::vec3 size_{1};
};

}  // namespace fm
