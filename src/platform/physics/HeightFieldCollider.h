// Terrain: a grid of heights. Sample (i, k) sits at x = i × spacing, z = k × spacing from the
// object's origin and at height heights[k × samplesX + i] above it (metres, object units), so the
// field covers (samplesX - 1) × spacing along x and (samplesZ - 1) × spacing along z. Triangles
// join neighbouring samples. A grid smaller than 2 x 2, or a height list of the wrong length, leaves
// the collider out of the world with a warning. The centre offsets the whole field.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace fm {

class HeightFieldCollider : public Collider {
 public:
  void setHeights(int samplesX, int samplesZ, float spacing, std::vector<float> heights);
  int samplesX() const { return samplesX_; }
  int samplesZ() const { return samplesZ_; }
  float spacing() const { return spacing_; }
  // The height of the surface at local (x, z), interpolated over the triangle as Bullet sees it;
  // 0 outside the grid.
  float heightAt(float x, float z) const;

  std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
  glm::vec3 shapeOrigin(const glm::vec3& scale) const override;
  bool staticOnly() const override { return true; }
  void describe(FieldList& fields) const override;

 private:
  bool valid() const;
  std::vector<float> heights_;
  int samplesX_ = 0;
  int samplesZ_ = 0;
  float spacing_ = 1;
};

}  // namespace fm
