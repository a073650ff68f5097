#include "platform/physics/HeightFieldCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// A light compound over the grid's shared region meshes (built once per grid and scale), keeping
// the grid alive while it lives. Bullet only reads the meshes; the grid owns them.
class GridShape : public btCompoundShape {
 public:
  GridShape(std::shared_ptr<const HeightGrid> grid, const glm::vec3& scale)
      : btCompoundShape(true, static_cast<int>(grid->meshShapes(scale).size())), grid_(std::move(grid)) {
    for (const btBvhTriangleMeshShape* mesh : grid_->meshShapes(scale))
      addChildShape(btTransform::getIdentity(), const_cast<btBvhTriangleMeshShape*>(mesh));
  }

 private:
  std::shared_ptr<const HeightGrid> grid_;
};

}  // namespace

void HeightFieldCollider::setHeights(int samplesX, int samplesZ, float spacing, std::vector<float> heights) {
  setGrid(std::make_shared<const HeightGrid>(samplesX, samplesZ, spacing, std::move(heights)));
}

void HeightFieldCollider::setGrid(std::shared_ptr<const HeightGrid> grid) {
  grid_ = std::move(grid);
  shapeChanged();
}

std::unique_ptr<btCollisionShape> HeightFieldCollider::createShape(const glm::vec3& scale) const {
  if (!grid_ || !grid_->valid()) {
    engine().log().warning(
        "PHYSICS: height field on '" + gameObject().name() +
        "' needs at least 2 x 2 samples, a spacing above 0 and samplesX x samplesZ heights");
    return nullptr;
  }
  return std::make_unique<GridShape>(grid_, scale);
}

void HeightFieldCollider::describe(FieldList& fields) const {
  Collider::describe(fields);
  fields.add("samplesX", samplesX());
  fields.add("samplesZ", samplesZ());
  fields.add("spacing", spacing());
}

}  // namespace fm
