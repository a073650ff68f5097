#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btMinkowskiPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/Log.h"

namespace fm {

// Ray casts of one vehicle's wheels. It skips the chassis and every object without contact response
// (trigger volumes), and remembers, wheel by wheel, which object each ray hit: Bullet's vehicle only
// keeps "something was hit".
class WheelRaycaster : public btVehicleRaycaster {
 public:
  struct Hit {
    const btCollisionObject* object = nullptr;
    int child = -1;
  };
  WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis)
      : world_(world), chassis_(chassis) {}
  // Bullet casts the wheels in order, once each per vehicle update.
  void begin() { cursor_ = 0; }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
  Hit hit(int wheel) const {
    return wheel >= 0 && wheel < static_cast<int>(hits_.size()) ? hits_[wheel] : Hit{};
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* chassis_;
  std::vector<Hit> hits_;
  std::size_t cursor_ = 0;
};

// Bullet's raycast vehicle, with our raycaster reset before each update and a rays-only update for a
// kinematic chassis (Bullet's own update divides by the chassis mass).
class KitRaycastVehicle : public btRaycastVehicle {
 public:
  KitRaycastVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster* raycaster)
      : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster) {}
  void updateVehicle(btScalar step) override {
    raycaster_->begin();
    btRaycastVehicle::updateVehicle(step);
  }
  void castWheelsOnly() {
    raycaster_->begin();
    for (int i = 0; i < getNumWheels(); ++i) {
      updateWheelTransform(i, false);
      rayCast(m_wheelInfo[i]);
      m_wheelInfo[i].m_deltaRotation = 0;
      m_wheelInfo[i].m_skidInfo = 1;
    }
  }

 private:
  WheelRaycaster* raycaster_;
};

namespace {

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms (4 MB, most of it
// never touched by a scene with a few dozen moving bodies); past a pool's end it allocates from the
// heap as it goes, so smaller pools change nothing but the memory held.
btDefaultCollisionConstructionInfo smallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

// Collision groups. Bullet pairs two objects when each one's group is in the other's mask.
// Without a body two colliders never meet (scenery against scenery, a walker against a wall), as a
// kinematic body meets no scenery; triggers meet anything that moves.
enum : int {
  kDynamic = 1,
  kStatic = 2,
  kKinematic = 4,
  kFreeTrigger = 8,
  kBodyTrigger = 16,
  kAllGroups = 31
};

int maskFor(int group) {
  switch (group) {
    case kDynamic:
      return kAllGroups;
    case kStatic:
      return kDynamic | kBodyTrigger;
    case kKinematic:
      return kDynamic | kFreeTrigger | kBodyTrigger;
    case kFreeTrigger:
      return kDynamic | kKinematic | kBodyTrigger;
    default:
      return kAllGroups;
  }
}

// A trigger pair overlaps when its deepest point has a distance below this (m).
constexpr btScalar kTriggerDepth = 0;
// Solid colliders count as touching from this distance (m): Bullet reports contacts a little before
// the surfaces meet, and a resting contact hovers around zero.
constexpr btScalar kTouchDistance = 0.01f;

btTransform makeTransform(const glm::vec3& p, const glm::quat& q) {
  return btTransform(toBt(q), toBt(p));
}

glm::vec3 absScale(const Transform& t) {
  const glm::vec3 s = glm::abs(t.lossyScale());
  return glm::max(s, glm::vec3(1e-4f));
}

bool sameTransform(const btTransform& a, const btTransform& b) {
  constexpr btScalar eps = 1e-6f;
  return (a.getOrigin() - b.getOrigin()).length2() < eps * eps &&
         std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < eps;
}

// The newest change stamp from `t` up to, not including, `stop`; `reached` tells whether `stop` is
// among its parents at all.
std::uint64_t chainStamp(const Transform& t, const Transform* stop, bool& reached) {
  std::uint64_t newest = 0;
  reached = false;
  for (const Transform* p = &t; p; p = p->parent()) {
    if (p == stop) {
      reached = true;
      return newest;
    }
    newest = std::max(newest, p->changeStamp());
  }
  return newest;
}

// The nearest body in the world on this object or above; `skip` is being taken out.
BodySlot* owningBody(const GameObject& object, const Rigidbody* skip = nullptr) {
  for (const GameObject* o = &object; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb != skip && rb->inWorld())
        if (!rb->gameObject().destroyed()) return rb->slot();
  return nullptr;
}

// Triangle meshes carry the edge data that adjustMeshContact reads; a height field is a compound
// of them.
bool carriesEdgeInfo(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE:
      return true;
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      return compound.getNumChildShapes() > 0 &&
             compound.getChildShape(0)->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
    }
    default:
      return false;
  }
}

// Bends the normal of a contact on triangle `tri` (partId, index) to the face's normal when it
// lies on an inner edge. Bullet's utility finds the edge data through the collision object's
// shape; for a mesh inside a compound it is shown the mesh itself on a stand-in object.
void adjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* tri, const btCollisionObjectWrapper* other,
                       int partId, int index) {
  const btCollisionShape* top = tri->getCollisionObject()->getCollisionShape();
  if (top->getShapeType() != COMPOUND_SHAPE_PROXYTYPE || !tri->m_parent) {
    btAdjustInternalEdgeContacts(cp, tri, other, partId, index);
    return;
  }
  const btCollisionShape* mesh = tri->m_parent->getCollisionShape();
  if (mesh->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
  btCollisionObject standIn;
  standIn.setCollisionShape(const_cast<btCollisionShape*>(mesh));
  const btCollisionObjectWrapper wrapper(tri->m_parent, tri->getCollisionShape(), &standIn, tri->getWorldTransform(),
                                         partId, index);
  btAdjustInternalEdgeContacts(cp, &wrapper, other, partId, index);
}

// Bullet asks this for every new contact with a triangle mesh: bend the normals of contacts on
// inner edges to the face's normal (the mesh shape carries the edge information).
bool adjustMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                       const btCollisionObjectWrapper* w1, int part1, int index1) {
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    adjustEdgeContact(cp, w1, w0, part1, index1);
  } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    // The utility expects the mesh second: look at the contact from the other side.
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    std::swap(cp.m_localPointA, cp.m_localPointB);
    adjustEdgeContact(cp, w0, w1, part0, index0);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    std::swap(cp.m_localPointA, cp.m_localPointB);
  }
  return false;
}

template <class F>
void guarded(Engine& engine, Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine.log().error(std::string("PHYSICS: ") + c.typeName() + "." + what + " failed: " + e.what());
  }
}

// The closest hit along a ray, optionally skipping objects without contact response, plus the
// compound child it hit.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
  SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skipObject,
                   bool triggers)
      : ClosestRayResultCallback(from, to), skip(skipObject), hitTriggers(triggers) {
    m_collisionFilterGroup = kAllGroups;
    m_collisionFilterMask = triggers ? kAllGroups : (kDynamic | kStatic | kKinematic);
    // Bullet's default ray test against convex shapes (sub-simplex) errs by centimetres on a big box
    // such as a road slab, which a wheel's suspension feels as noise; GJK is exact enough.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == skip) return false;
    if (!hitTriggers && !object->hasContactResponse()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound Bullet reports the child's index here.
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  const btCollisionObject* skip;
  bool hitTriggers;
  int child = -1;
};

// Bullet's world, with its per-step passes over every collision object (bounding boxes, kinematic
// poses, the two island passes) cut down to the objects that can need them. A scene has thousands
// of static colliders (trees, stones, kerbs) asleep and a handful of others: visiting each static
// one four times a step was a quarter of a headless run. The objects left out are static, asleep
// and already hold what those passes would write (island -1, companion -2, hit fraction 1); the
// others get the same calls in the same order (the world array's) as in Bullet's own passes.
class SceneWorld : public btDiscreteDynamicsWorld {
 public:
  SceneWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
             btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // The world made its own island manager; ours replaces it (the world still frees it).
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(*this);
  }

  // Static objects woken this step (moved by code); every other static one sleeps.
  std::vector<btCollisionObject*> awakeStatics;

  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    if (btRigidBody::upcast(o)) return;
    if (!o->isStaticObject()) {
      movingObjects_.push_back(o);
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
      o->setHitFraction(1);
    }
  }
  void removeCollisionObject(btCollisionObject* o) override {
    std::erase(movingObjects_, o);
    std::erase(awakeStatics, o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }
  void addRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::addRigidBody(body);
    track(body);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    track(body);
  }
  void removeRigidBody(btRigidBody* body) override {
    std::erase(bodies_, body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }

  // Bullet's pass updates the bounding box of every active object; a sleeping static one is not.
  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
    std::vector<btCollisionObject*>& objects = inWorldOrder(true);
    for (btCollisionObject* o : objects)
      if (o->isActive()) updateSingleAabb(o);
  }

  // Bullet's pass saves the pose of every awake kinematic rigid body.
  void saveKinematicState(btScalar timeStep) override {
    for (btRigidBody* body : bodies_)
      if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
        body->saveKinematicState(timeStep);
  }

 private:
  class Islands : public btSimulationIslandManager {
   public:
    explicit Islands(SceneWorld& world) : world_(world) {}
    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
      int index = 0;
      for (btCollisionObject* o : world_.inWorldOrder(false)) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
      }
      initUnionFind(index);
      findUnions(dispatcher, colWorld);
    }
    void storeIslandActivationState(btCollisionWorld*) override {
      int index = 0;
      for (btCollisionObject* o : world_.candidates_) {  // as listed by updateActivationState
        if (!o->isStaticOrKinematicObject()) {
          o->setIslandTag(getUnionFind().find(index));
          getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
          o->setCompanionId(-1);
          ++index;
        } else {
          o->setIslandTag(-1);
          o->setCompanionId(-2);
        }
      }
    }

   private:
    SceneWorld& world_;
  };

  void track(btRigidBody* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
  }
  // The objects that are not static, and the woken static ones when asked, in world array order.
  std::vector<btCollisionObject*>& inWorldOrder(bool withAwakeStatics) {
    candidates_.assign(bodies_.begin(), bodies_.end());
    candidates_.insert(candidates_.end(), movingObjects_.begin(), movingObjects_.end());
    if (withAwakeStatics) candidates_.insert(candidates_.end(), awakeStatics.begin(), awakeStatics.end());
    std::sort(candidates_.begin(), candidates_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    return candidates_;
  }

  std::vector<btRigidBody*> bodies_;               // every rigid body in the world, of any kind
  std::vector<btCollisionObject*> movingObjects_;  // not static and not rigid bodies (carried triggers)
  std::vector<btCollisionObject*> candidates_;
};

// The closest still scenery along a sphere's sweep (see sphereCastStatic).
struct StillSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  StillSweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {
    m_collisionFilterGroup = kAllGroups;
    m_collisionFilterMask = kStatic;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Code wakes a collider it moves; one asleep has stood still since the last step.
    if (!object->hasContactResponse() || object->getActivationState() != ISLAND_SLEEPING) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  SolidRayCallback ray(from, to, chassis_, false);
  world_.rayTest(from, to, ray);
  if (cursor_ >= hits_.size()) hits_.resize(cursor_ + 1);
  Hit& hit = hits_[cursor_++];
  hit = {};
  if (!ray.hasHit()) return nullptr;
  hit.object = ray.m_collisionObject;
  hit.child = ray.m_collisionObject->getUserIndex() == kBodyObject ? ray.child : -1;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

// ------------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  struct Pair {
    std::uint64_t key;
    ColliderSlot* a;  // the lower id
    ColliderSlot* b;
  };
  struct Touch {
    Pair pair;
    glm::vec3 point{0};
    glm::vec3 normalOnA{0};  // out of b toward a
    float impulse = 0;
  };
  enum class EventKind { Enter, Stay, Leave, Collision };
  struct Event {
    EventKind kind;
    Handle<Collider> a, b;
    Touch touch;
    glm::vec3 velocityA{0}, velocityB{0};
  };

  // Bullet's parts, in the order they must be built.
  btDefaultCollisionConfiguration configuration{smallPools()};
  btMinkowskiPenetrationDepthSolver depthSolver;
  btConvexConvexAlgorithm::CreateFunc boxOnTriangles{&depthSolver};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SceneWorld world{&dispatcher, &broadphase, &solver, &configuration};

  // Any order (removal swaps the last into the gap); events follow the slots' ids instead.
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  // Colliders without a body, packed so that the per-step look for moved ones stays cheap.
  struct FreeEntry {
    std::size_t mirror;       // the collider's own stamp in Transform::mirroredStamps()
    const Transform* parent;  // its transform's parent when last seen (a re-parent changes its stamp)
    std::uint64_t stamp;
    ColliderSlot* slot;
    std::vector<Handle<GameObject>> ancestors;  // mirrored too, so that their moves count
  };
  std::vector<FreeEntry> free;
  std::vector<ColliderSlot*> awake;    // moved by code in the last step
  std::uint64_t quietStamp = ~0ull;    // Transform::latestStamp() when the last step ended
  std::uint64_t quietMirrors = ~0ull;  // Transform::mirroredChanges() when the free scan last ran

  static void mirrorAncestors(FreeEntry& e, Transform& t) {
    for (Transform* p = t.parent(); p; p = p->parent()) {
      p->mirrorStamp();
      e.ancestors.emplace_back(&p->gameObject());
    }
  }
  static void unmirrorAncestors(FreeEntry& e) {
    for (const auto& h : e.ancestors)
      if (GameObject* o = h.get()) o->transform().stopMirroring();
    e.ancestors.clear();
  }
  std::vector<std::unique_ptr<BodySlot>> bodies;
  // False when neither the object nor a parent carries a body of this world, so owningBody would
  // find none: a cheap test for the colliders moved each step (a scene has a body or two).
  bool mayHaveBody(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent())
      for (const auto& b : bodies)
        if (&b->rigidbody->gameObject() == o) return true;
    return false;
  }
  std::vector<std::unique_ptr<WheelSlot>> wheels;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed once Bullet let go of them
  std::vector<Pair> triggerPairs;                                // sorted by key
  std::vector<Pair> contactPairs;
  std::vector<Pair> newTriggers;
  std::vector<Touch> newTouches;
  std::vector<Event> events;
  std::uint32_t nextId = 1;

  static std::uint64_t keyOf(const ColliderSlot* a, const ColliderSlot* b) {
    return (static_cast<std::uint64_t>(std::min(a->id, b->id)) << 32) | std::max(a->id, b->id);
  }
  static Pair makePair(ColliderSlot* a, ColliderSlot* b) {
    if (b->id < a->id) std::swap(a, b);
    return {keyOf(a, b), a, b};
  }

  void erasePairs(const ColliderSlot* s) {
    auto involves = [s](const Pair& p) { return p.a == s || p.b == s; };
    std::erase_if(triggerPairs, involves);
    std::erase_if(contactPairs, involves);
  }

  ColliderSlot* slotOf(const btCollisionObject* object, int child) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject)
      return static_cast<ColliderSlot*>(object->getUserPointer());
    if (object->getUserIndex() == kBodyObject) {
      auto* body = static_cast<BodySlot*>(object->getUserPointer());
      if (body->solids.empty()) return nullptr;
      if (child >= 0 && child < static_cast<int>(body->solids.size())) return body->solids[child];
      return body->solids.front();
    }
    return nullptr;
  }

  // --- poses ---
  static btTransform bodyFrame(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    const glm::quat q = t.rotation();
    return makeTransform(t.position() + q * rb.centerOfMass(), q);
  }
  static btTransform colliderPose(const ColliderSlot& s) {
    const Transform& t = s.collider->transform();
    const glm::quat q = t.rotation();
    return makeTransform(t.position() + q * s.collider->shapeOrigin(s.scale), q);
  }

  bool buildShape(ColliderSlot& s) {
    const glm::vec3 scale = absScale(s.collider->transform());
    if (s.shape && scale == s.scale) return true;
    if (s.shape) retiredShapes.push_back(std::move(s.shape));
    s.scale = scale;
    s.shape = s.collider->createShape(scale);
    return s.shape != nullptr;
  }

  void applyMaterial(ColliderSlot& s, btCollisionObject& o) {
    o.setFriction(s.collider->friction());
    o.setRestitution(s.collider->restitution());
  }

  // --- colliders without a body ---
  void addFree(ColliderSlot& s) {
    s.body = nullptr;
    s.child = -1;
    if (!buildShape(s)) return;
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setUserPointer(&s);
    o.setUserIndex(kColliderObject);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0) |
                        (carriesEdgeInfo(*s.shape) ? btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : 0));
    applyMaterial(s, o);
    o.setWorldTransform(colliderPose(s));
    s.stamp = s.collider->transform().hierarchyStamp();
    const int group = s.trigger ? kFreeTrigger : kStatic;
    world.addCollisionObject(&o, group, maskFor(group));
    // Asleep, Bullet leaves its bounding box alone each step; moving it from code wakes it.
    o.forceActivationState(ISLAND_SLEEPING);
    s.freeIndex = static_cast<int>(free.size());
    Transform& t = s.collider->transform();
    free.push_back({t.mirrorStamp(), t.parent(), s.stamp, &s, {}});
    mirrorAncestors(free.back(), t);
  }

  void dropFree(ColliderSlot& s) {
    if (s.freeIndex < 0) return;
    const int i = s.freeIndex;
    s.collider->transform().stopMirroring();
    unmirrorAncestors(free[i]);
    free[i] = std::move(free.back());
    free[i].slot->freeIndex = i;
    free.pop_back();
    s.freeIndex = -1;
    std::erase(awake, &s);
  }

  // --- colliders of a body ---
  void addToBody(ColliderSlot& s, BodySlot& b) {
    s.body = &b;
    s.child = -1;
    bool reached = false;
    s.stamp = chainStamp(s.collider->transform(), &b.rigidbody->transform(), reached);
    if (s.trigger) {
      if (!buildShape(s)) return;
      s.inBody = bodyFrame(*b.rigidbody).inverse() * colliderPose(s);
      s.object = std::make_unique<btCollisionObject>();
      btCollisionObject& o = *s.object;
      o.setCollisionShape(s.shape.get());
      o.setUserPointer(&s);
      o.setUserIndex(kColliderObject);
      o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o.setWorldTransform(b.body->getWorldTransform() * s.inBody);
      o.setIgnoreCollisionCheck(b.body.get(), true);
      b.body->setIgnoreCollisionCheck(&o, true);
      for (ColliderSlot* other : b.triggers) {
        o.setIgnoreCollisionCheck(other->object.get(), true);
        other->object->setIgnoreCollisionCheck(&o, true);
      }
      world.addCollisionObject(&o, kBodyTrigger, maskFor(kBodyTrigger));
      o.forceActivationState(DISABLE_DEACTIVATION);
      b.triggers.push_back(&s);
      return;
    }
    if (s.collider->staticOnly()) {
      s.collider->engine().log().warning(
          "PHYSICS: " + s.collider->typeName() + " on '" + s.collider->gameObject().name() +
          "' is under a Rigidbody; triangle meshes and height fields can only be "
          "scenery, so it is left out");
      return;
    }
    b.solids.push_back(&s);
    rebuildCompound(b);
  }

  // Takes the collider out of Bullet and out of its body, keeping its id and pairs.
  void detach(ColliderSlot& s) {
    if (BodySlot* b = s.body) {
      if (s.object) {
        for (ColliderSlot* other : b->triggers)
          if (other != &s) other->object->setIgnoreCollisionCheck(s.object.get(), false);
        b->body->setIgnoreCollisionCheck(s.object.get(), false);
        world.removeCollisionObject(s.object.get());
        s.object.reset();
        std::erase(b->triggers, &s);
      } else if (std::find(b->solids.begin(), b->solids.end(), &s) != b->solids.end()) {
        std::erase(b->solids, &s);
        rebuildCompound(*b);
      }
    } else if (s.object) {
      world.removeCollisionObject(s.object.get());
      s.object.reset();
    }
    dropFree(s);
    s.body = nullptr;
    s.child = -1;
  }

  void place(ColliderSlot& s, const Rigidbody* skip = nullptr) {
    if (BodySlot* b = owningBody(s.collider->gameObject(), skip))
      addToBody(s, *b);
    else
      addFree(s);
  }

  void rebuildCompound(BodySlot& b) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    const btTransform frameInverse = bodyFrame(*b.rigidbody).inverse();
    int index = 0;
    std::vector<ColliderSlot*> kept;
    for (ColliderSlot* s : b.solids) {
      if (!buildShape(*s)) {
        s->child = -1;
        continue;
      }
      bool reached = false;
      s->stamp = chainStamp(s->collider->transform(), &b.rigidbody->transform(), reached);
      s->inBody = frameInverse * colliderPose(*s);
      compound->addChildShape(s->inBody, s->shape.get());
      s->child = index++;
      kept.push_back(s);
    }
    // Colliders whose shape failed stay registered but out of the compound.
    b.solids = std::move(kept);
    btCollisionShape* shape =
        b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : compound.get();
    b.body->setCollisionShape(shape);
    if (!b.solids.empty()) {
      b.body->setFriction(b.solids.front()->collider->friction());
      b.body->setRestitution(b.solids.front()->collider->restitution());
    }
    if (b.inWorld && b.body->getBroadphaseHandle()) {
      // Bullet's contact algorithms point into the old compound: drop them before it goes.
      broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
      world.updateSingleAabb(b.body.get());
    }
    if (b.compound) retiredShapes.push_back(std::move(b.compound));
    b.compound = std::move(compound);
    updateMass(b);
    retiredShapes.clear();
  }

  void updateMass(BodySlot& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    if (rb.isKinematic()) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      if (b.solids.empty())
        inertia = btVector3(1, 1, 1) * (0.1f * rb.mass());
      else
        b.compound->calculateLocalInertia(rb.mass(), inertia);
      body.setCollisionFlags(body.getCollisionFlags() &
                             ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
      body.setMassProps(rb.mass(), inertia);
      body.updateInertiaTensor();
      body.forceActivationState(b.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      body.setDeactivationTime(0);
    }
    body.setDamping(rb.drag(), rb.angularDrag());
    if (rb.useGravity()) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  void addBodyToWorld(BodySlot& b) {
    const int group = b.rigidbody->isKinematic() ? kKinematic : kDynamic;
    world.addRigidBody(b.body.get(), group, maskFor(group));
    b.inWorld = true;
    updateMass(b);  // addRigidBody resets gravity and activation
    b.vehicleInWorld = b.vehicle && !b.rigidbody->isKinematic();
  }

  void removeBodyFromWorld(BodySlot& b) {
    b.vehicleInWorld = false;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // --- wheels ---
  void rebuildVehicle(BodySlot& b) {
    b.vehicleInWorld = false;
    b.vehicle.reset();
    b.raycaster.reset();
    if (b.wheels.empty()) return;
    b.raycaster = std::make_unique<WheelRaycaster>(world, b.body.get());
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<KitRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    const Rigidbody& rb = *b.rigidbody;
    const glm::quat bodyRotation = rb.transform().rotation();
    for (std::size_t i = 0; i < b.wheels.size(); ++i) {
      WheelSlot& w = *b.wheels[i];
      const WheelCollider& wc = *w.wheel;
      // Mount point in the chassis frame (centre of mass at the origin), metres.
      const glm::vec3 centre =
          glm::inverse(bodyRotation) * (wc.transform().position() - rb.transform().position()) -
          rb.centerOfMass();
      const glm::vec3 mount = centre + glm::vec3(0, wc.suspensionDistance(), 0);
      // The axle points left so that Bullet's forward (up x axle) is our +z.
      b.vehicle->addWheel(toBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), wc.suspensionDistance(),
                          wc.radius(), tuning, false);
      w.index = static_cast<int>(i);
      btWheelInfo& info = b.vehicle->getWheelInfo(w.index);
      info.m_maxSuspensionTravelCm = wc.suspensionDistance() * 100;
    }
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.vehicleInWorld = b.inWorld && !rb.isKinematic();
  }

  void attachWheel(WheelSlot& w, BodySlot* b) {
    w.body = b;
    w.index = -1;
    w.posed = false;
    w.grounded = false;
    if (!b) return;
    b->wheels.push_back(&w);
    std::sort(b->wheels.begin(), b->wheels.end(),
              [](const WheelSlot* x, const WheelSlot* y) { return x->id < y->id; });
    b->body->forceActivationState(DISABLE_DEACTIVATION);
    rebuildVehicle(*b);
  }

  void detachWheel(WheelSlot& w) {
    if (BodySlot* b = w.body) {
      std::erase(b->wheels, &w);
      rebuildVehicle(*b);
    }
    w.body = nullptr;
    w.index = -1;
    w.grounded = false;
  }

  // --- the step's phases, in order (see PhysicsWorld::step) ---
  void moveFreeColliders(bool anythingMoved);
  void moveBodies(bool anythingMoved);
  void applyWheelInputs(float dt);
  void readBackPoses(float dt);
  void collectEvents();
  void deliverEvents(Engine& engine);
};

// ------------------------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  if (PhysicsWorld* w = engine.service<PhysicsWorld>()) return *w;
  PhysicsWorld& w = engine.addService(std::make_unique<PhysicsWorld>(engine));
  engine.setPhysics(&w);
  return w;
}

PhysicsWorld* PhysicsWorld::find(const Engine& engine) {
  return engine.service<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  // A box landing flat on a triangle (a mesh or height field) gets one contact point per step by
  // default and spins on it; a few perturbed queries give it all its corners at once. Other convex
  // pairs keep Bullet's defaults: perturbing a sphere or an upright capsule makes it drift.
  impl_->boxOnTriangles.m_numPerturbationIterations = 3;
  impl_->boxOnTriangles.m_minimumPointsPerturbationThreshold = 3;
  impl_->dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE,
                                                &impl_->boxOnTriangles);
  impl_->dispatcher.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                                &impl_->boxOnTriangles);
  gContactAddedCallback = adjustMeshContact;
  impl_->world.setGravity(toBt(gravity_));
  // Scenery never moves by itself: do not recompute its bounding boxes every step.
  impl_->world.setForceUpdateAllAabbs(false);
  // A collider that code moves (a walker, a traffic car) gets a box stretched half its size along
  // its way, so that it leaves it every few steps instead of every step: each time it does, the
  // broadphase rebuilds its leaf and looks for new pairs against the whole city. The pairs are only
  // candidates; what touches is still decided on the exact shapes.
  impl_->broadphase.m_prediction = 1;
}

PhysicsWorld::~PhysicsWorld() {
  Impl& m = *impl_;
  if (engine_.physics() == this) engine_.setPhysics(nullptr);
  for (auto& b : m.bodies) {
    m.removeBodyFromWorld(*b);
    if (Rigidbody* rb = b->handle.get()) rb->slot_ = nullptr;
  }
  for (auto& s : m.colliders) {
    if (s->object) m.world.removeCollisionObject(s->object.get());
    if (Collider* c = s->handle.get()) c->slot_ = nullptr;
  }
  for (auto& w : m.wheels)
    if (w->wheel) w->wheel->slot_ = nullptr;
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(toBt(gravity));
  for (auto& b : impl_->bodies)
    if (b->inWorld) impl_->updateMass(*b);
}

std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
std::size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}

// --------------------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider& collider) {
  if (collider.slot_) return;
  Impl& m = *impl_;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &collider;
  slot->handle = &collider;
  slot->id = m.nextId++;
  slot->trigger = collider.isTrigger();
  ColliderSlot& s = *slot;
  s.index = m.colliders.size();
  m.colliders.push_back(std::move(slot));
  collider.slot_ = &s;
  m.place(s);
}

void PhysicsWorld::removeCollider(Collider& collider) {
  ColliderSlot* s = collider.slot_;
  if (!s) return;
  Impl& m = *impl_;
  m.detach(*s);
  m.erasePairs(s);
  collider.slot_ = nullptr;
  // A scene's thousands of colliders go at once when it unloads: no search for each.
  const std::size_t i = s->index;
  if (i + 1 != m.colliders.size()) {
    m.colliders[i] = std::move(m.colliders.back());
    m.colliders[i]->index = i;
  }
  m.colliders.pop_back();
}

void PhysicsWorld::rebuildCollider(Collider& collider) {
  ColliderSlot* s = collider.slot_;
  if (!s) return;
  Impl& m = *impl_;
  m.detach(*s);
  if (s->trigger != collider.isTrigger()) {
    // A different kind of contact: what held before does not carry over.
    m.erasePairs(s);
    s->trigger = collider.isTrigger();
  }
  if (s->shape) m.retiredShapes.push_back(std::move(s->shape));
  m.place(*s);
  m.retiredShapes.clear();
}

void PhysicsWorld::colliderMaterialChanged(Collider& collider) {
  ColliderSlot* s = collider.slot_;
  if (!s) return;
  if (s->object)
    impl_->applyMaterial(*s, *s->object);
  else if (s->body && !s->body->solids.empty() && s->body->solids.front() == s)
    impl_->applyMaterial(*s, *s->body->body);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (rb.slot_) return;
  Impl& m = *impl_;
  auto slot = std::make_unique<BodySlot>();
  BodySlot& b = *slot;
  b.rigidbody = &rb;
  b.handle = &rb;
  b.id = m.nextId++;
  b.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.empty.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBodyObject);
  b.body->setWorldTransform(Impl::bodyFrame(rb));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.stamp = rb.transform().hierarchyStamp();
  m.bodies.push_back(std::move(slot));
  rb.slot_ = &b;
  m.updateMass(b);
  m.addBodyToWorld(b);

  // Colliders and wheels below that now belong to this body move into it.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
    if (ColliderSlot* s = c->slot_; s && s->body != &b && owningBody(c->gameObject()) == &b) {
      m.detach(*s);
      m.addToBody(*s, b);
    }
  for (WheelCollider* w : rb.gameObject().getComponentsInChildren<WheelCollider>(true))
    if (WheelSlot* ws = w->slot_; ws && ws->body != &b && owningBody(w->gameObject()) == &b) {
      m.detachWheel(*ws);
      m.attachWheel(*ws, &b);
    }
  if (!rb.isKinematic()) {
    b.body->setLinearVelocity(toBt(rb.pendingVelocity_));
    b.body->setAngularVelocity(toBt(rb.pendingAngular_));
  }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  Impl& m = *impl_;
  rb.pendingVelocity_ = rb.velocity();
  rb.pendingAngular_ = rb.angularVelocity();
  m.removeBodyFromWorld(*b);
  rb.slot_ = nullptr;
  // Its colliders go back to their transforms (or to a body further up).
  std::vector<ColliderSlot*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  const auto listed = static_cast<std::ptrdiff_t>(members.size());
  for (auto& s : m.colliders)
    if (s->body == b && std::find(members.begin(), members.end(), s.get()) == members.end())
      members.push_back(s.get());
  // The list of colliders is in no order: put these back in the order they entered the world.
  std::sort(members.begin() + listed, members.end(),
            [](const ColliderSlot* x, const ColliderSlot* y) { return x->id < y->id; });
  for (ColliderSlot* s : members) {
    if (s->object) {
      if (s->trigger) {
        for (ColliderSlot* other : b->triggers)
          if (other != s && other->object) other->object->setIgnoreCollisionCheck(s->object.get(), false);
      }
      m.world.removeCollisionObject(s->object.get());
      s->object.reset();
    }
    s->body = nullptr;
    s->child = -1;
  }
  b->solids.clear();
  b->triggers.clear();
  std::vector<WheelSlot*> wheels = b->wheels;
  b->wheels.clear();
  b->vehicle.reset();
  b->raycaster.reset();
  for (ColliderSlot* s : members) m.place(*s, &rb);
  for (WheelSlot* w : wheels) m.attachWheel(*w, owningBody(w->wheel->gameObject(), &rb));
  std::erase_if(m.bodies, [b](const auto& p) { return p.get() == b; });
}

void PhysicsWorld::bodyPropertiesChanged(Rigidbody& rb, bool kinematicChanged) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  Impl& m = *impl_;
  if (kinematicChanged) {
    // The collision group changes with the kind of body: take it out and put it back.
    m.removeBodyFromWorld(*b);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setWorldTransform(Impl::bodyFrame(rb));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    b->body->clearForces();
    m.addBodyToWorld(*b);
    if (b->vehicle) b->vehicle->resetSuspension();
    return;
  }
  // The centre of mass moves every part and wheel relative to the body's origin.
  b->body->setWorldTransform(Impl::bodyFrame(rb));
  m.rebuildCompound(*b);
  for (ColliderSlot* t : b->triggers) t->inBody = Impl::bodyFrame(rb).inverse() * Impl::colliderPose(*t);
  if (!b->wheels.empty()) m.rebuildVehicle(*b);
}

void PhysicsWorld::addWheel(WheelCollider& wheel) {
  if (wheel.slot_) return;
  Impl& m = *impl_;
  auto slot = std::make_unique<WheelSlot>();
  WheelSlot& w = *slot;
  w.wheel = &wheel;
  w.id = m.nextId++;
  m.wheels.push_back(std::move(slot));
  wheel.slot_ = &w;
  m.attachWheel(w, owningBody(wheel.gameObject()));
}

void PhysicsWorld::removeWheel(WheelCollider& wheel) {
  WheelSlot* w = wheel.slot_;
  if (!w) return;
  Impl& m = *impl_;
  m.detachWheel(*w);
  wheel.slot_ = nullptr;
  std::erase_if(m.wheels, [w](const auto& p) { return p.get() == w; });
}

void PhysicsWorld::wheelChanged(WheelCollider& wheel) {
  if (WheelSlot* w = wheel.slot_; w && w->body) impl_->rebuildVehicle(*w->body);
}

// --------------------------------------------------------------------------- the step

void PhysicsWorld::step(float dt) {
  ++steps_;
  // When no transform at all changed since the last step (several steps in one frame), the scene
  // has nothing to tell Bullet.
  const bool anythingMoved = Transform::latestStamp() != impl_->quietStamp;
  impl_->moveFreeColliders(anythingMoved);
  impl_->moveBodies(anythingMoved);
  impl_->applyWheelInputs(dt);
  impl_->world.awakeStatics.clear();
  for (ColliderSlot* s : impl_->awake)
    if (s->object && !s->body) impl_->world.awakeStatics.push_back(s->object.get());
  impl_->world.stepSimulation(dt, 0, dt);  // exactly one step of dt
  impl_->readBackPoses(dt);
  impl_->collectEvents();
  impl_->deliverEvents(engine_);
}

// Scene -> Bullet, colliders without a body: those whose transform (or a parent's) changed are
// moved and woken; those woken last step and not moved since go back to sleep.
void PhysicsWorld::Impl::moveFreeColliders(bool anythingMoved) {
  std::vector<ColliderSlot*> wasAwake;
  wasAwake.swap(awake);
  // Colliders without a body are looked at only when one of their transforms (or a parent's) did.
  if (anythingMoved && Transform::mirroredChanges() != quietMirrors) {
    quietMirrors = Transform::mirroredChanges();
    std::vector<ColliderSlot*> moved;
    // Own stamps come from the packed mirror; parents (shared by many, so warm) are read directly.
    const std::uint64_t* stamps = Transform::mirroredStamps();
    for (Impl::FreeEntry& e : free) {
      std::uint64_t stamp = stamps[e.mirror];
      for (const Transform* t = e.parent; t; t = t->parent()) stamp = std::max(stamp, t->changeStamp());
      if (stamp == e.stamp) continue;
      e.stamp = stamp;
      Transform& own = e.slot->collider->transform();
      e.parent = own.parent();
      Impl::unmirrorAncestors(e);
      Impl::mirrorAncestors(e, own);
      moved.push_back(e.slot);
    }
    for (ColliderSlot* sp : moved) {
      ColliderSlot& s = *sp;
      const Transform& t = s.collider->transform();
      if ((mayHaveBody(s.collider->gameObject()) && owningBody(s.collider->gameObject())) ||
          absScale(t) != s.scale || !s.object) {
        // Now under a body, or resized: placed afresh.
        detach(s);
        place(s);
        if (s.object && !s.body) {
          s.object->forceActivationState(ACTIVE_TAG);
          awake.push_back(&s);
        }
        continue;
      }
      const btTransform pose = Impl::colliderPose(s);
      if (sameTransform(pose, s.object->getWorldTransform())) continue;
      s.object->setWorldTransform(pose);
      s.object->forceActivationState(ACTIVE_TAG);
      world.updateSingleAabb(s.object.get());  // the wheel rays below look for it there
      awake.push_back(&s);
    }
  }
  for (ColliderSlot* s : wasAwake)
    if (s->object && !s->body && std::find(awake.begin(), awake.end(), s) == awake.end())
      s->object->forceActivationState(ISLAND_SLEEPING);
}

// Scene -> Bullet, bodies: poses set from code, and parts moved or re-parented within a body.
void PhysicsWorld::Impl::moveBodies(bool anythingMoved) {
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    BodySlot& b = *bodies[i];
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    if (!anythingMoved) {
      for (ColliderSlot* s : b.triggers)
        s->object->setWorldTransform(b.body->getWorldTransform() * s->inBody);
      continue;
    }
    if (const std::uint64_t stamp = t.hierarchyStamp(); stamp != b.stamp) {
      b.stamp = stamp;
      const btTransform pose = Impl::bodyFrame(rb);
      if (!sameTransform(pose, b.body->getWorldTransform())) {
        b.body->setWorldTransform(pose);
        // A kinematic body keeps its previous pose there, from which Bullet works out its velocity.
        if (!rb.isKinematic()) b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        world.updateSingleAabb(b.body.get());
      }
    }
    // Parts moved or re-parented within the body.
    bool compoundDirty = false;
    std::vector<ColliderSlot*> leaving;
    for (ColliderSlot* s : b.solids) {
      bool reached = false;
      const std::uint64_t stamp = chainStamp(s->collider->transform(), &t, reached);
      if (!reached) {
        leaving.push_back(s);
        continue;
      }
      if (stamp == s->stamp) continue;
      s->stamp = stamp;
      if (absScale(s->collider->transform()) != s->scale ||
          !sameTransform(s->inBody, Impl::bodyFrame(rb).inverse() * Impl::colliderPose(*s)))
        compoundDirty = true;
    }
    for (ColliderSlot* s : b.triggers) {
      bool reached = false;
      const std::uint64_t stamp = chainStamp(s->collider->transform(), &t, reached);
      if (!reached) {
        leaving.push_back(s);
        continue;
      }
      if (stamp != s->stamp) {
        s->stamp = stamp;
        if (absScale(s->collider->transform()) != s->scale) {
          leaving.push_back(s);  // rebuilt below with the new size
          continue;
        }
        s->inBody = Impl::bodyFrame(rb).inverse() * Impl::colliderPose(*s);
      }
      s->object->setWorldTransform(b.body->getWorldTransform() * s->inBody);
    }
    if (compoundDirty) rebuildCompound(b);
    for (ColliderSlot* s : leaving) {
      detach(*s);
      place(*s);
    }
  }
}

// The wheels' suspension, grip, steering, motor and brake, and the velocities before the step.
void PhysicsWorld::Impl::applyWheelInputs(float dt) {
  // Bullet's suspension constants are per kilogram of chassis.
  for (auto& bp : bodies) {
    BodySlot& b = *bp;
    if (!b.vehicle) continue;
    const float mass = b.rigidbody->mass();
    for (WheelSlot* w : b.wheels) {
      const WheelCollider& wc = *w->wheel;
      btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
      info.m_suspensionStiffness = wc.suspensionSpring() / mass;
      info.m_wheelsDampingCompression = wc.suspensionDamper() / mass;
      info.m_wheelsDampingRelaxation = wc.suspensionDamper() / mass;
      info.m_frictionSlip = wc.grip();
      info.m_rollInfluence = wc.rollInfluence();
      info.m_maxSuspensionForce = mass * 100;
      b.vehicle->setSteeringValue(glm::radians(wc.steerAngle), w->index);
      b.vehicle->applyEngineForce(wc.motorTorque / wc.radius(), w->index);
      b.vehicle->setBrake(std::max(0.0f, wc.brakeTorque) / wc.radius() * dt, w->index);
    }
  }
  for (auto& b : bodies)
    b->preStepVelocity = b->inWorld ? toGlm(b->body->getLinearVelocity()) : glm::vec3(0);
  // The wheels push before the step rather than as a Bullet action after it: the suspension's
  // impulse and gravity then meet in the same step, and a vehicle at rest reads zero velocity
  // instead of the 0.2 m/s the spring has just added.
  for (auto& b : bodies)
    if (b->vehicleInWorld) b->vehicle->updateAction(&world, dt);
}

// Bullet -> scene: the bodies' new poses and each wheel's contact, compression, spin and pose.
void PhysicsWorld::Impl::readBackPoses(float dt) {
  for (auto& bp : bodies) {
    BodySlot& b = *bp;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rigidbody;
    if (rb.isKinematic()) {
      if (b.vehicle) b.vehicle->castWheelsOnly();
    } else if (b.body->isActive()) {
      const btTransform& pose = b.body->getWorldTransform();
      const glm::quat q = glm::normalize(toGlm(pose.getRotation()));
      rb.transform().setPositionAndRotation(toGlm(pose.getOrigin()) - q * rb.centerOfMass(), q);
      b.stamp = rb.transform().hierarchyStamp();
      for (ColliderSlot* s : b.solids) {
        bool reached = false;
        s->stamp = chainStamp(s->collider->transform(), &rb.transform(), reached);
      }
    }
    if (!b.vehicle) continue;
    const glm::quat chassis = glm::normalize(toGlm(b.body->getWorldTransform().getRotation()));
    for (WheelSlot* w : b.wheels) {
      const btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
      const WheelCollider& wc = *w->wheel;
      w->grounded = info.m_raycastInfo.m_isInContact;
      const WheelRaycaster::Hit hit = b.raycaster->hit(w->index);
      w->ground = w->grounded ? Handle<Collider>(slotOf(hit.object, hit.child)
                                                     ? slotOf(hit.object, hit.child)->collider
                                                     : nullptr)
                              : Handle<Collider>();
      w->point = toGlm(info.m_raycastInfo.m_contactPointWS);
      w->normal = toGlm(info.m_raycastInfo.m_contactNormalWS);
      w->force = w->grounded ? info.m_wheelsSuspensionForce : 0;
      w->skid = w->grounded ? std::clamp(1.0f - info.m_skidInfo, 0.0f, 1.0f) : 0;
      w->rpm = info.m_deltaRotation / dt * 60.0f / (2.0f * glm::pi<float>());
      const float travel = std::max(wc.suspensionDistance(), 1e-4f);
      w->compression =
          w->grounded
              ? std::clamp((info.getSuspensionRestLength() - info.m_raycastInfo.m_suspensionLength) / travel,
                           0.0f, 1.0f)
              : 0;
      // Where the chassis is now (the rays were cast from where it was before the step).
      const btTransform& chassisPose = b.body->getWorldTransform();
      w->position =
          toGlm(chassisPose * info.m_chassisConnectionPointCS +
                chassisPose.getBasis() * info.m_wheelDirectionCS * info.m_raycastInfo.m_suspensionLength);
      w->rotation = glm::normalize(chassis * glm::angleAxis(info.m_steering, kUp) *
                                   glm::angleAxis(info.m_rotation, kRight));
      w->posed = true;
    }
  }


  quietStamp = Transform::latestStamp();
}

// Trigger enter / stay / leave and new collision contacts, from the manifolds, into `events`.
void PhysicsWorld::Impl::collectEvents() {
  newTriggers.clear();
  newTouches.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    int deepest = 0;
    float impulse = 0;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      impulse += pt.getAppliedImpulse();
      if (pt.getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
    }
    const btManifoldPoint& pt = manifold->getContactPoint(deepest);
    if (trigger ? pt.getDistance() >= kTriggerDepth : pt.getDistance() > kTouchDistance) continue;
    ColliderSlot* a = slotOf(o0, pt.m_index0);
    ColliderSlot* b = slotOf(o1, pt.m_index1);
    if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
    if (a->collider->gameObject().destroyed() || b->collider->gameObject().destroyed()) continue;
    if (trigger) {
      newTriggers.push_back(Impl::makePair(a, b));
      continue;
    }
    Impl::Touch touch;
    touch.pair = Impl::makePair(a, b);
    touch.point = toGlm(pt.getPositionWorldOnB());
    // Bullet's normal points from body 1 to body 0.
    const glm::vec3 normalOn0 = toGlm(pt.m_normalWorldOnB);
    touch.normalOnA = touch.pair.a == a ? normalOn0 : -normalOn0;
    touch.impulse = impulse;
    newTouches.push_back(touch);
  }
  auto byKey = [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; };
  std::sort(newTriggers.begin(), newTriggers.end(), byKey);
  newTriggers.erase(std::unique(newTriggers.begin(), newTriggers.end(),
                                  [](const Impl::Pair& x, const Impl::Pair& y) { return x.key == y.key; }),
                      newTriggers.end());
  std::sort(newTouches.begin(), newTouches.end(),
            [](const Impl::Touch& x, const Impl::Touch& y) { return x.pair.key < y.pair.key; });

  events.clear();
  auto velocityOf = [&](const ColliderSlot* s) {
    return s->body && !s->body->rigidbody->isKinematic() ? s->body->preStepVelocity : glm::vec3(0);
  };
  auto push = [&](Impl::EventKind kind, const Impl::Pair& p) {
    Impl::Event e{kind, p.a->collider, p.b->collider, {}, velocityOf(p.a), velocityOf(p.b)};
    events.push_back(e);
    return &events.back();
  };
  {
    // Leaves, then enters, then a stay for every pair overlapping now.
    std::size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < newTriggers.size()) {
      if (j == newTriggers.size() ||
          (i < triggerPairs.size() && triggerPairs[i].key < newTriggers[j].key)) {
        push(Impl::EventKind::Leave, triggerPairs[i++]);
      } else if (i == triggerPairs.size() || newTriggers[j].key < triggerPairs[i].key) {
        push(Impl::EventKind::Enter, newTriggers[j++]);
      } else {
        ++i;
        ++j;
      }
    }
    for (const Impl::Pair& p : newTriggers) push(Impl::EventKind::Stay, p);
    triggerPairs.assign(newTriggers.begin(), newTriggers.end());
  }
  {
    std::vector<Impl::Pair> touching;
    touching.reserve(newTouches.size());
    std::size_t i = 0;
    for (std::size_t j = 0; j < newTouches.size(); ++j) {
      const Impl::Touch& t = newTouches[j];
      if (!touching.empty() && touching.back().key == t.pair.key) continue;  // one pair, several manifolds
      touching.push_back(t.pair);
      while (i < contactPairs.size() && contactPairs[i].key < t.pair.key) ++i;
      if (i < contactPairs.size() && contactPairs[i].key == t.pair.key) continue;
      push(Impl::EventKind::Collision, t.pair)->touch = t;
    }
    contactPairs = std::move(touching);
  }
}

// Delivers `events` with Bullet at rest.
void PhysicsWorld::Impl::deliverEvents(Engine& engine) {
  if (events.empty()) return;

  // Handlers may add, remove and change colliders and bodies: work on a copy, and skip events
  // whose colliders have left the world in the meantime.
  std::vector<Impl::Event> delivering = std::move(events);
  events.clear();
  auto live = [](const Handle<Collider>& h) {
    Collider* c = h.get();
    return c && c->inWorld() && !c->gameObject().destroyed() ? c : nullptr;
  };
  auto sendTo = [&](Collider& self, const char* what, const std::function<void(Component&)>& call) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objects[0] && self.reportsToBody())
      objects[1] = &rb->gameObject();
    for (GameObject* o : objects) {
      if (!o) continue;
      const std::size_t count = o->components().size();
      for (std::size_t k = 0; k < count && k < o->components().size(); ++k) {
        Component& c = *o->components()[k];
        guarded(engine, c, what, [&] { call(c); });
      }
    }
  };
  for (const Impl::Event& e : delivering) {
    Collider* a = live(e.a);
    Collider* b = live(e.b);
    if (!a || !b) continue;
    switch (e.kind) {
      case Impl::EventKind::Enter:
        sendTo(*a, "onTriggerEnter", [b](Component& c) { c.onTriggerEnter(*b); });
        if ((a = live(e.a)) && (b = live(e.b)))
          sendTo(*b, "onTriggerEnter", [a](Component& c) { c.onTriggerEnter(*a); });
        break;
      case Impl::EventKind::Stay:
        sendTo(*a, "onTriggerStay", [b](Component& c) { c.onTriggerStay(*b); });
        if ((a = live(e.a)) && (b = live(e.b)))
          sendTo(*b, "onTriggerStay", [a](Component& c) { c.onTriggerStay(*a); });
        break;
      case Impl::EventKind::Leave:
        sendTo(*a, "onTriggerExit", [b](Component& c) { c.onTriggerExit(*b); });
        if ((a = live(e.a)) && (b = live(e.b)))
          sendTo(*b, "onTriggerExit", [a](Component& c) { c.onTriggerExit(*a); });
        break;
      case Impl::EventKind::Collision: {
        Collision onA;
        onA.collider = b;
        onA.gameObject = &b->gameObject();
        onA.relativeVelocity = e.velocityA - e.velocityB;
        onA.point = e.touch.point;
        onA.normal = e.touch.normalOnA;
        onA.impulse = e.touch.impulse;
        sendTo(*a, "onCollisionEnter", [&onA](Component& c) { c.onCollisionEnter(onA); });
        if ((a = live(e.a)) && (b = live(e.b))) {
          Collision onB = onA;
          onB.collider = a;
          onB.gameObject = &a->gameObject();
          onB.relativeVelocity = -onA.relativeVelocity;
          onB.normal = -onA.normal;
          sendTo(*b, "onCollisionEnter", [&onB](Component& c) { c.onCollisionEnter(onB); });
        }
        break;
      }
    }
  }
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, bool hitTriggers) const {
  const float length = glm::length(direction);
  if (length < 1e-6f || !(maxDistance > 0)) return false;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction / length * maxDistance);
  SolidRayCallback ray(from, to, nullptr, hitTriggers);
  impl_->world.rayTest(from, to, ray);
  if (!ray.hasHit()) return false;
  ColliderSlot* s = impl_->slotOf(ray.m_collisionObject,
                                  ray.m_collisionObject->getUserIndex() == kBodyObject ? ray.child : -1);
  if (!s) return false;
  hit.collider = s->collider;
  hit.point = toGlm(ray.m_hitPointWorld);
  hit.normal = toGlm(ray.m_hitNormalWorld.normalized());
  hit.distance = ray.m_closestHitFraction * maxDistance;
  return true;
}

bool PhysicsWorld::sphereCastStatic(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                    float maxDistance, RaycastHit& hit) const {
  const float length = glm::length(direction);
  if (length < 1e-6f || !(maxDistance > 0) || !(radius > 0)) return false;
  const glm::vec3 end = origin + direction / length * maxDistance;
  const btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), toBt(end));
  StillSweepCallback sweep(from.getOrigin(), to.getOrigin());
  impl_->world.convexSweepTest(&sphere, from, to, sweep);
  if (!sweep.hasHit()) return false;
  ColliderSlot* s = impl_->slotOf(sweep.m_hitCollisionObject, -1);
  hit.collider = s ? s->collider : nullptr;
  hit.point = toGlm(sweep.m_hitPointWorld);
  hit.normal = toGlm(sweep.m_hitNormalWorld.normalized());
  hit.distance = sweep.m_closestHitFraction * maxDistance;
  return true;
}

}  // namespace fm
