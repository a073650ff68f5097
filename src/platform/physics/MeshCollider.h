// A static triangle-mesh collider for scenery (roads, ramps, rocks). Positions are in the object's
// own axes and units; each three indices make a triangle, either winding. A mesh collider under a
// Rigidbody is refused with a warning: Bullet cannot simulate a moving triangle mesh.
// An empty mesh, or indices out of range, leave the collider out of the world with a warning.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace fm {

struct TriangleMeshData {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
};

class MeshCollider : public Collider {
 public:
  void setMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices);
  std::size_t triangleCount() const { return mesh_ ? mesh_->indices.size() / 3 : 0; }

  std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
  bool staticOnly() const override { return true; }
  // Internal: a Bullet triangle-mesh shape over `mesh` (already checked), scaled.
  static std::unique_ptr<btCollisionShape> meshShape(std::shared_ptr<const TriangleMeshData> mesh,
                                                     const glm::vec3& scale);
  void describe(FieldList& fields) const override;

 private:
  std::shared_ptr<const TriangleMeshData> mesh_;
};

}  // namespace fm
