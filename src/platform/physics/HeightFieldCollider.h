// Terrain: a grid of heights (HeightGrid). Sample (i, k) sits at x = i × spacing, z = k × spacing
// from the object's origin and at height heights[k × samplesX + i] above it (metres, object units),
// so the field covers (samplesX - 1) × spacing along x and (samplesZ - 1) × spacing along z. Each
// cell is two triangles split along its (i, k)-(i+1, k+1) diagonal. A grid smaller than 2 x 2, or a
// height list of the wrong length, leaves the collider out of the world with a warning. The centre
// offsets the whole field.
//
// Colliders built on one shared grid share its Bullet meshes too: their trees of bounding boxes
// and their edge data are built once per grid and scale, however many times a scene is loaded.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/HeightGrid.h"

namespace fm {

class HeightFieldCollider : public Collider {
 public:
  void setHeights(int samplesX, int samplesZ, float spacing, std::vector<float> heights);
  // Builds on a grid that may be shared with other colliders (and kept across scene loads).
  void setGrid(std::shared_ptr<const HeightGrid> grid);
  const std::shared_ptr<const HeightGrid>& grid() const { return grid_; }
  int samplesX() const { return grid_ ? grid_->samplesX() : 0; }
  int samplesZ() const { return grid_ ? grid_->samplesZ() : 0; }
  float spacing() const { return grid_ ? grid_->spacing() : 1.0f; }
  // The height of the surface at local (x, z), interpolated over the triangle as Bullet sees it;
  // 0 outside the grid.
  float heightAt(float x, float z) const { return grid_ ? grid_->heightAt(x, z) : 0.0f; }

  std::unique_ptr<btCollisionShape> createShape(const glm::vec3& scale) const override;
  bool staticOnly() const override { return true; }
  void describe(FieldList& fields) const override;

 private:
  std::shared_ptr<const HeightGrid> grid_;
};

}  // namespace fm
