#include "platform/physics/HeightFieldCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/MeshCollider.h"
#include "platform/services/Log.h"

namespace fm {

bool HeightFieldCollider::valid() const {
  return samplesX_ >= 2 && samplesZ_ >= 2 && spacing_ > 0 &&
         heights_.size() == static_cast<std::size_t>(samplesX_) * static_cast<std::size_t>(samplesZ_);
}

void HeightFieldCollider::setHeights(int samplesX, int samplesZ, float spacing, std::vector<float> heights) {
  heights_ = std::move(heights);
  samplesX_ = samplesX;
  samplesZ_ = samplesZ;
  spacing_ = spacing;
  shapeChanged();
}

float HeightFieldCollider::heightAt(float x, float z) const {
  if (!valid()) return 0;
  const float gx = x / spacing_, gz = z / spacing_;
  if (gx < 0 || gz < 0 || gx > samplesX_ - 1 || gz > samplesZ_ - 1) return 0;
  const int i = std::min(static_cast<int>(gx), samplesX_ - 2);
  const int k = std::min(static_cast<int>(gz), samplesZ_ - 2);
  const float fx = gx - i, fz = gz - k;
  auto h = [&](int di, int dk) { return heights_[(k + dk) * samplesX_ + (i + di)]; };
  // Each cell is split along its (i, k)-(i+1, k+1) diagonal, as Bullet triangulates it.
  if (fz >= fx) return h(0, 0) + fz * (h(0, 1) - h(0, 0)) + fx * (h(1, 1) - h(0, 1));
  return h(0, 0) + fx * (h(1, 0) - h(0, 0)) + fz * (h(1, 1) - h(1, 0));
}

std::unique_ptr<btCollisionShape> HeightFieldCollider::createShape(const glm::vec3& scale) const {
  if (!valid()) {
    engine().log().warning(
        "PHYSICS: height field on '" + gameObject().name() +
        "' needs at least 2 x 2 samples, a spacing above 0 and samplesX x samplesZ heights");
    return nullptr;
  }
  // Built as a triangle mesh rather than Bullet's height-field shape: boxes and capsules rest on
  // it as steadily as on any mesh, where the height-field shape lets them creep and topple.
  auto mesh = std::make_shared<TriangleMeshData>();
  mesh->positions.reserve(heights_.size());
  for (int k = 0; k < samplesZ_; ++k)
    for (int i = 0; i < samplesX_; ++i)
      mesh->positions.push_back(
          {i * spacing_ + center().x, heights_[k * samplesX_ + i] + center().y, k * spacing_ + center().z});
  mesh->indices.reserve(static_cast<std::size_t>(samplesX_ - 1) * (samplesZ_ - 1) * 6);
  for (int k = 0; k + 1 < samplesZ_; ++k)
    for (int i = 0; i + 1 < samplesX_; ++i) {
      const std::uint32_t a = k * samplesX_ + i, b = a + 1, c = a + samplesX_, d = c + 1;
      // Split along the (i, k)-(i+1, k+1) diagonal, as heightAt interpolates.
      mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
    }
  return MeshCollider::meshShape(std::move(mesh), scale);
}

glm::vec3 HeightFieldCollider::shapeOrigin(const glm::vec3&) const {
  return glm::vec3(0);
}

void HeightFieldCollider::describe(FieldList& fields) const {
  Collider::describe(fields);
  fields.add("samplesX", samplesX_);
  fields.add("samplesZ", samplesZ_);
  fields.add("spacing", spacing_);
}

}  // namespace fm
