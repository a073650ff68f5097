/*
 * Turns indexed triangles into Bullet static mesh shapes. setMesh stores the data and signals the
 * change; createShape checks the data, and meshShape then finds or builds the Bullet objects for
 * the requested scale. Those objects are kept in a list inside the mesh data, guarded by its
 * mutex, so colliders sharing the data share them too. Each collider gets only a thin wrapper that
 * holds references to both.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/services/Log.h"

namespace fm {

// Bullet reads the triangles in place: the shape lives with the data.
struct TriangleMeshData::Built {
  // Needs at least one position, since it takes the address of the first. Nine indices give three
  // triangles, read with a stride of three indices each.
  Built(const TriangleMeshData& data, const glm::vec3& s)
      : scale(s),
        array(static_cast<int>(data.indices.size() / 3),
              reinterpret_cast<int*>(const_cast<std::uint32_t*>(data.indices.data())),
              3 * sizeof(std::uint32_t), static_cast<int>(data.positions.size()),
              const_cast<btScalar*>(&data.positions.front().x), sizeof(glm::vec3)) {
    // Must come before the shape is made: its bounding-box tree is computed from the scaled
    // vertices.
    array.setScaling(toBt(scale));
    shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
    // Which triangle edges are inner ones, so that a body sliding or resting across them is not
    // kicked by their edges (see PhysicsWorld's contact callback).
    btGenerateInternalEdgeInfo(shape.get(), &edges);
  }
  glm::vec3 scale;
  // Declared before the shape, which points to it, so it is destroyed after the shape.
  btTriangleIndexVertexArray array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btTriangleInfoMap edges;
};

namespace {

// A light handle on the data's shared shape, keeping the data alive while it lives.
class SharedMeshShape : public btScaledBvhTriangleMeshShape {
 public:
  // The scale here is 1 because the vertex array already applies the real one.
  SharedMeshShape(std::shared_ptr<const TriangleMeshData> mesh,
                  std::shared_ptr<TriangleMeshData::Built> built)
      : btScaledBvhTriangleMeshShape(built->shape.get(), btVector3(1, 1, 1)),
        mesh_(std::move(mesh)),
        built_(std::move(built)) {}

 private:
  // The built shape holds raw pointers into these vectors, so keeping it alone would not be
  // enough.
  std::shared_ptr<const TriangleMeshData> mesh_;
  std::shared_ptr<TriangleMeshData::Built> built_;
};

}  // namespace

void MeshCollider::setMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices) {
  auto mesh = std::make_shared<TriangleMeshData>();
  mesh->positions = std::move(positions);
  mesh->indices = std::move(indices);
  setMesh(std::shared_ptr<const TriangleMeshData>(std::move(mesh)));
}

void MeshCollider::setMesh(std::shared_ptr<const TriangleMeshData> mesh) {
  mesh_ = std::move(mesh);
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(const glm::vec3& scale) const {
  static_assert(sizeof(btScalar) == sizeof(float), "mesh positions are handed to Bullet as floats");
  const std::string where = "PHYSICS: mesh collider on '" + gameObject().name() + "'";
  if (!mesh_ || mesh_->indices.size() < 3 || mesh_->positions.empty()) {
    engine().log().warning(where + " has no triangles; give it a mesh");
    return nullptr;
  }
  if (mesh_->indices.size() % 3 != 0) {
    engine().log().warning(where + " has an index count that is not a multiple of 3");
    return nullptr;
  }
  // Bullet looks up positions by index without a range check, so one bad index rejects the whole
  // mesh.
  for (std::uint32_t i : mesh_->indices)
    if (i >= mesh_->positions.size()) {
      engine().log().warning(where + " has an index past its " + std::to_string(mesh_->positions.size()) +
                             " positions");
      return nullptr;
    }
  return meshShape(mesh_, scale);
}

std::unique_ptr<btCollisionShape> MeshCollider::meshShape(std::shared_ptr<const TriangleMeshData> mesh,
                                                          const glm::vec3& scale) {
  std::shared_ptr<TriangleMeshData::Built> built;
  {
    // Held while building too, so a second thread wanting the same scale waits and reuses the
    // result.
    std::lock_guard lock(mesh->builtMutex);
    // Scales are compared exactly; a slightly different one gets its own tree.
    for (const auto& b : mesh->built)
      if (b->scale == scale) built = b;
    if (!built) built = mesh->built.emplace_back(std::make_shared<TriangleMeshData::Built>(*mesh, scale));
  }
  return std::make_unique<SharedMeshShape>(std::move(mesh), std::move(built));
}

void MeshCollider::describe(FieldList& fields) const {
  Collider::describe(fields);
  fields.add("triangles", triangleCount());
}

}  // namespace fm
