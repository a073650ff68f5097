// A static triangle-mesh collider for scenery (roads, ramps, rocks). Positions are in the object's
// own axes and units; each three indices make a triangle, either winding. A mesh collider under a
// Rigidbody is refused with a warning: Bullet cannot simulate a moving triangle mesh.
// An empty mesh, or indices out of range, leave the collider out of the world with a warning.
//
// The mesh data can be shared: Bullet's tree of bounding boxes and edge data for it are built on
// first use and kept with the data, so content that keeps its meshes for the run (RunCache) builds
// them once however often its scene loads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/physics/Collider.h"

namespace fm {

struct TriangleMeshData {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;

  // Internal: Bullet's shapes over the data, one per scale, built by the first collider that
  // needs it.
  struct Built;
  mutable std::mutex builtMutex;
  mutable std::vector<std::shared_ptr<Built>> built;
};

class MeshCollider : public Collider {
 public:
  void setMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices);
  // Builds on data that may be shared with other colliders (and kept across scene loads).
  void setMesh(std::shared_ptr<const TriangleMeshData> mesh);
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
