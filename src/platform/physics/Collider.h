// Base of the shapes that collide: BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and
// HeightFieldCollider.
//
// A collider moves with the nearest Rigidbody on its own object or a parent and becomes one part of
// that body's compound shape. Without one it is scenery, or it is carried by code (a walker, a path
// mover, a volume on a moving object): before each physics step the world follows its transform,
// cheaply, by the transform's change stamp. A trigger collider never pushes anything; the world
// reports enter, stay (once per physics step) and leave for it instead, and a trigger on a body is
// carried with that body.
//
// Sizes are in the object's own units and grow with its world scale. The collider takes part in the
// simulation while it is enabled on an active object; taking it out (disable, deactivate, destroy)
// ends its contacts without any leave or exit event.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Component.h"

class btCollisionShape;

namespace fm {

class Rigidbody;
struct ColliderSlot;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's own axes and units.
  glm::vec3 center() const { return center_; }
  void setCenter(const glm::vec3& center);
  // Friction coefficient of the surface (Bullet multiplies the two sides'). Usually 0.5..1.
  float friction() const { return friction_; }
  void setFriction(float friction);
  // 0 for no bounce, 1 for a perfectly elastic one.
  float restitution() const { return restitution_; }
  void setRestitution(float restitution);

  // Whether this collider's trigger and collision events also go to the components of its body's
  // object (default) or to its own object's only: a sensor on a wheel reports to the wheel, and the
  // vehicle's components do not hear each volume once more for every sensor.
  bool reportsToBody() const { return reportsToBody_; }
  void setReportsToBody(bool on) { reportsToBody_ = on; }

  // The body this collider moves with, or null for scenery and colliders carried by code.
  Rigidbody* attachedRigidbody() const;
  // True while the collider takes part in the simulation.
  bool inWorld() const { return slot_ != nullptr; }

  // Internal: the world's record of this component, null while out of the world.
  ColliderSlot* slot() const { return slot_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

  // Internal: the Bullet shape for an object of world scale `scale` (absolute values), centred on
  // the shape's own origin; null when the collider's data cannot make one (a warning says why).
  virtual std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const = 0;
  // Internal: where that shape's origin sits in the object's axes, scaled (usually center × scale).
  virtual glm::vec3 shapeOrigin(const glm::vec3& scale) const { return center_ * scale; }
  // Internal: triangle meshes cannot be part of a body that Bullet moves.
  virtual bool staticOnly() const { return false; }

 protected:
  // Subclasses call this when their size or data changes; the world rebuilds the shape at once.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  ColliderSlot* slot_ = nullptr;
  glm::vec3 center_{0};
  float friction_ = 0.6f;
  float restitution_ = 0;
  bool isTrigger_ = false;
  bool reportsToBody_ = true;
};

}  // namespace fm
