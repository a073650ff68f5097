// The physics world's records of its components: what Bullet holds for each collider, body and
// wheel. Only the physics sources include this header; game code sees the components alone.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"

namespace fm {

class Collider;
class Rigidbody;
class WheelCollider;
struct BodySlot;
class WheelRaycaster;
class KitRaycastVehicle;

// What a Bullet collision object's user index says its user pointer is.
enum SlotKind : int { kColliderObject = 1, kBodyObject = 2 };

struct ColliderSlot {
  Collider* collider = nullptr;
  Handle<Collider> handle;
  std::uint32_t id = 0;  // registration order: the order of its events
  BodySlot* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  // Its own Bullet object: for colliders without a body, and for triggers carried by a body.
  std::unique_ptr<btCollisionObject> object;
  btTransform inBody = btTransform::getIdentity();  // pose in the body's frame
  int child = -1;                                   // index in the body's compound
  std::uint64_t stamp = 0;                          // the transform's hierarchy stamp last seen
  glm::vec3 scale{1};
  bool trigger = false;
  int freeIndex = -1;  // in the world's list of colliders without a body
  std::size_t index = 0;  // in the world's list of every collider, so that removal is one swap
};

struct WheelSlot {
  WheelCollider* wheel = nullptr;
  BodySlot* body = nullptr;
  std::uint32_t id = 0;
  int index = -1;  // in the body's raycast vehicle
  // After each step:
  Handle<Collider> ground;
  glm::vec3 point{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  float force = 0;
  float skid = 0;
  float rpm = 0;
  float compression = 0;
  bool grounded = false;
  bool posed = false;
};

struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  Handle<Rigidbody> handle;
  std::uint32_t id = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> solids;    // compound children, in order
  std::vector<ColliderSlot*> triggers;  // own objects carried with the body
  std::vector<WheelSlot*> wheels;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<KitRaycastVehicle> vehicle;
  glm::vec3 preStepVelocity{0};
  std::uint64_t stamp = 0;
  bool vehicleInWorld = false;
  bool inWorld = false;
};

inline btVector3 toBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 toGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat toGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace fm
