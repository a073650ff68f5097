// A grid of heights for HeightFieldCollider, shared read-only by every collider built on it, and
// the Bullet shapes made of it, built on first use and kept with the grid: its triangles, their
// trees of bounding boxes and the edge data that keeps bodies sliding or resting across inner
// edges from being kicked by them. Content that keeps one grid for the whole run (RunCache) builds
// all of this once, however many times its scene loads.
//
// A big grid is cut into regions of at most regionCells cells a side and kMaxRegionTriangles
// triangles, one mesh each, built on as many threads as there are cores: a tree over 80,000
// triangles is the slowest part of loading the offroad ground otherwise. The edge data crosses
// region borders as if it were one mesh.
//
// (Bullet's own height-field shape would need no tree, but a capsule resting on it rolls slowly
// off where it lay; on the same triangles as a mesh it stays put.)
//
// Sample (i, k) sits at x = i × spacing, z = k × spacing and height heights[k × samplesX + i]
// (metres, object units). Each cell is split along its (i, k)-(i+1, k+1) diagonal.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <vector>

class btBvhTriangleMeshShape;

namespace fm {

class HeightGrid {
 public:
  static constexpr int kRegionCells = 64;
  // A region's vertices are numbered in 16 bits (half the memory of Bullet's usual 32).
  static constexpr int kMaxRegionCells = 255;
  // Bullet keeps a region's edge data in tables of the next power of two of its triangles (28
  // bytes each): 4,096 triangles fill them, where 5,000 would leave 8,192 a third empty.
  static constexpr int kMaxRegionTriangles = 4096;
  HeightGrid(int samplesX, int samplesZ, float spacing, std::vector<float> heights,
             int regionCells = kRegionCells);
  ~HeightGrid();
  HeightGrid(const HeightGrid&) = delete;
  HeightGrid& operator=(const HeightGrid&) = delete;

  // At least 2 x 2 samples, a spacing above 0 and samplesX x samplesZ heights.
  bool valid() const { return valid_; }
  int samplesX() const { return samplesX_; }
  int samplesZ() const { return samplesZ_; }
  float spacing() const { return spacing_; }
  const std::vector<float>& heights() const { return heights_; }
  float minHeight() const { return minHeight_; }
  float maxHeight() const { return maxHeight_; }
  // The surface height at local (x, z), interpolated over the cell's triangle; 0 outside the grid.
  float heightAt(float x, float z) const;

  // Internal: the grid's triangles as Bullet mesh shapes at `scale` (object units times scale, no
  // further transform), one per region, each with its bounding-box tree and edge data; empty for
  // an invalid grid. Built on the first call for each scale, then kept; safe to call from several
  // threads (a load may build them on a worker while it does other work). In a region whose
  // corner cell is (i0, k0) and which is n cells wide, triangle 2 ((k - k0) n + (i - i0)) is cell
  // (i, k)'s (i,k) (i,k+1) (i+1,k+1), the next one its (i,k) (i+1,k+1) (i+1,k).
  const std::vector<const btBvhTriangleMeshShape*>& meshShapes(const glm::vec3& scale) const;

 private:
  std::vector<float> heights_;
  int samplesX_;
  int samplesZ_;
  float spacing_;
  int regionCells_;
  float minHeight_ = 0;
  float maxHeight_ = 0;
  bool valid_;
  struct Region;
  struct Built;
  mutable std::mutex shapeMutex_;
  mutable std::vector<std::unique_ptr<Built>> built_;
};

}  // namespace fm
