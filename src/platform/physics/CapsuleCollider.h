// A capsule collider: a cylinder with half-sphere caps, `height` tall overall (caps included) along
// the object's x, y or z axis, of `radius`. Object units; the default is a 2 m tall, 0.5 m radius
// upright capsule, the shape of a standing person at scale 1.
#pragma once

#include "platform/physics/Collider.h"

namespace fm {

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  float radius() const { return radius_; }
  void setRadius(float radius);
  // Overall height; never less than twice the radius.
  float height() const { return height_; }
  void setHeight(float height);
  Axis direction() const { return direction_; }
  void setDirection(Axis axis);

  std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
  void describe(FieldList& fields) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  Axis direction_ = Axis::Y;
};

}  // namespace fm
