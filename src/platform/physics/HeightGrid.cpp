#include "platform/physics/HeightGrid.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/ParallelFor.h"

namespace fm {

namespace {

btVector3 normalOf(const btVector3& a, const btVector3& b, const btVector3& c) {
  return (b - a).cross(c - a).normalized();
}

// Fills the entry of triangle `a`'s edge from a[from] to a[(from + 1) % 3], which it shares with
// triangle `b` (b[bFrom] is a[from], b[bTo] is a[(from + 1) % 3]). The angle is how far the
// neighbour's face turns away from this one about the edge (0 when they lie in one plane), with
// the flags that say which way: the data Bullet's contact adjustment reads.
void fillEdge(btTriangleInfo& info, const btTriangleInfoMap& map, const std::array<btVector3, 3>& a, int from,
              const std::array<btVector3, 3>& b, int bFrom, int bTo) {
  const int to = (from + 1) % 3, aOther = 3 - from - to, bOther = 3 - bFrom - bTo;
  const btVector3 normalA = normalOf(a[0], a[1], a[2]);
  // The neighbour's normal as seen with the shared edge walked the other way.
  const btVector3 normalB = normalOf(b[bTo], b[bFrom], b[bOther]);
  const btVector3 edge = (a[to] - a[from]).normalized();
  // In each face, perpendicular to the edge and pointing into the face.
  btVector3 inA = edge.cross(normalA).normalized();
  if (inA.dot(a[aOther] - a[from]) < 0) inA = -inA;
  btVector3 inB = edge.cross(normalB).normalized();
  if (inB.dot(b[bOther] - b[bFrom]) < 0) inB = -inB;

  btScalar turn = 0;
  bool convex = false;
  const btVector3 axis = inA.cross(inB);
  if (axis.length2() >= map.m_planarEpsilon) {
    const btVector3 up = axis.normalized().cross(inA).normalized();
    const btScalar opening = btAtan2(inB.dot(up), inB.dot(inA));
    convex = normalA.dot(inB) < 0;
    turn = convex ? SIMD_PI - opening : opening - SIMD_PI;
  }
  const btScalar angle = -turn;
  // Rotating this face's normal about the edge (walked backwards) by the angle gives the
  // neighbour's normal, or its opposite: then the flag says to swap it.
  const btVector3 rotated = quatRotate(btQuaternion(a[from] - a[to], angle), normalA);
  const bool swap = rotated.dot(normalB) < 0;
  btScalar* angles[3] = {&info.m_edgeV0V1Angle, &info.m_edgeV1V2Angle, &info.m_edgeV2V0Angle};
  *angles[from] = angle;  // from 0: V0V1, 1: V1V2, 2: V2V0
  if (convex) info.m_flags |= TRI_INFO_V0V1_CONVEX << from;
  if (swap) info.m_flags |= TRI_INFO_V0V1_SWAP_NORMALB << from;
}

}  // namespace

// One region's mesh. Bullet reads the triangles in place: they live as long as the shape.
struct HeightGrid::Region {
  Region(const HeightGrid& grid, const glm::vec3& scale, int i0, int k0, int cellsX, int cellsZ)
      : g(grid), s(scale), i0(i0), k0(k0), cellsX(cellsX), cellsZ(cellsZ) {
    positions.reserve(static_cast<std::size_t>(cellsX + 1) * (cellsZ + 1) * 3);
    for (int k = k0; k <= k0 + cellsZ; ++k)
      for (int i = i0; i <= i0 + cellsX; ++i) {
        const btVector3 v = vertex(i, k);
        positions.insert(positions.end(), {v.x(), v.y(), v.z()});
      }
    indices.reserve(static_cast<std::size_t>(cellsX) * cellsZ * 6);
    const int row = cellsX + 1;
    for (int k = 0; k < cellsZ; ++k)
      for (int i = 0; i < cellsX; ++i) {
        const auto a = static_cast<std::uint16_t>(k * row + i), b = static_cast<std::uint16_t>(a + 1),
                   c = static_cast<std::uint16_t>(a + row), d = static_cast<std::uint16_t>(c + 1);
        indices.insert(indices.end(), {a, c, d, a, d, b});
      }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    mesh.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint16_t));
    mesh.m_numVertices = static_cast<int>(positions.size() / 3);
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(positions.data());
    mesh.m_vertexStride = 3 * static_cast<int>(sizeof(float));
    mesh.m_indexType = PHY_SHORT;
    mesh.m_vertexType = PHY_FLOAT;
    array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(mesh, PHY_SHORT);
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    fillEdges();
    shape->setTriangleInfoMap(&edges);
  }

  // Sample (i, k) of the whole grid, as every region computes it (shared vertices match exactly).
  btVector3 vertex(int i, int k) const {
    return btVector3(i * g.spacing_ * s.x, g.heights_[k * g.samplesX_ + i] * s.y, k * g.spacing_ * s.z);
  }
  std::array<btVector3, 3> lower(int i, int k) const {
    return {vertex(i, k), vertex(i, k + 1), vertex(i + 1, k + 1)};
  }
  std::array<btVector3, 3> upper(int i, int k) const {
    return {vertex(i, k), vertex(i + 1, k + 1), vertex(i + 1, k)};
  }
  bool degenerate(const std::array<btVector3, 3>& t) const {
    return (t[1] - t[0]).cross(t[2] - t[0]).length2() < edges.m_equalVertexThreshold;
  }

  // The grid's neighbours are known, so each triangle's three edges are filled directly rather
  // than found by searching the tree for triangles with two shared vertices (what Bullet's generic
  // builder does, several times slower than the tree itself). Neighbours in other regions count.
  void fillEdges() {
    const int gridCellsX = g.samplesX_ - 1, gridCellsZ = g.samplesZ_ - 1;
    for (int k = k0; k < k0 + cellsZ; ++k)
      for (int i = i0; i < i0 + cellsX; ++i) {
        const int lowerIndex = 2 * ((k - k0) * cellsX + (i - i0));  // partId 0: the key is the index
        const auto lo = lower(i, k), up = upper(i, k);
        if (!degenerate(lo)) {
          btTriangleInfo info;
          // v0v1 is the west edge, v1v2 the north edge, v2v0 the diagonal.
          if (i > 0) {
            if (const auto w = upper(i - 1, k); !degenerate(w)) fillEdge(info, edges, lo, 0, w, 2, 1);
          }
          if (k + 1 < gridCellsZ) {
            if (const auto n = upper(i, k + 1); !degenerate(n)) fillEdge(info, edges, lo, 1, n, 0, 2);
          }
          if (!degenerate(up)) fillEdge(info, edges, lo, 2, up, 1, 0);
          edges.insert(lowerIndex, info);
        }
        if (!degenerate(up)) {
          btTriangleInfo info;
          // v0v1 is the diagonal, v1v2 the east edge, v2v0 the south edge.
          if (!degenerate(lo)) fillEdge(info, edges, up, 0, lo, 0, 2);
          if (i + 1 < gridCellsX) {
            if (const auto e = lower(i + 1, k); !degenerate(e)) fillEdge(info, edges, up, 1, e, 1, 0);
          }
          if (k > 0) {
            if (const auto s = lower(i, k - 1); !degenerate(s)) fillEdge(info, edges, up, 2, s, 2, 1);
          }
          edges.insert(lowerIndex + 1, info);
        }
      }
  }

  const HeightGrid& g;
  glm::vec3 s;
  int i0, k0, cellsX, cellsZ;
  std::vector<float> positions;
  std::vector<std::uint16_t> indices;  // a region has at most 256 x 256 vertices
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btTriangleInfoMap edges;
};

struct HeightGrid::Built {
  glm::vec3 scale;
  std::vector<std::unique_ptr<Region>> regions;
  std::vector<const btBvhTriangleMeshShape*> shapes;
};

HeightGrid::HeightGrid(int samplesX, int samplesZ, float spacing, std::vector<float> heights, int regionCells)
    : heights_(std::move(heights)),
      samplesX_(samplesX),
      samplesZ_(samplesZ),
      spacing_(spacing),
      regionCells_(std::clamp(regionCells, 1, kMaxRegionCells)) {
  valid_ = samplesX_ >= 2 && samplesZ_ >= 2 && spacing_ > 0 &&
           heights_.size() == static_cast<std::size_t>(samplesX_) * static_cast<std::size_t>(samplesZ_);
  if (valid_) {
    const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
  }
}

HeightGrid::~HeightGrid() = default;

float HeightGrid::heightAt(float x, float z) const {
  if (!valid_) return 0;
  const float gx = x / spacing_, gz = z / spacing_;
  if (gx < 0 || gz < 0 || gx > samplesX_ - 1 || gz > samplesZ_ - 1) return 0;
  const int i = std::min(static_cast<int>(gx), samplesX_ - 2);
  const int k = std::min(static_cast<int>(gz), samplesZ_ - 2);
  const float fx = gx - i, fz = gz - k;
  auto h = [&](int di, int dk) { return heights_[(k + dk) * samplesX_ + (i + di)]; };
  if (fz >= fx) return h(0, 0) + fz * (h(0, 1) - h(0, 0)) + fx * (h(1, 1) - h(0, 1));
  return h(0, 0) + fx * (h(1, 0) - h(0, 0)) + fz * (h(1, 1) - h(1, 0));
}

const std::vector<const btBvhTriangleMeshShape*>& HeightGrid::meshShapes(const glm::vec3& scale) const {
  static const std::vector<const btBvhTriangleMeshShape*> none;
  if (!valid_) return none;
  std::lock_guard lock(shapeMutex_);
  for (const auto& b : built_)
    if (b->scale == scale) return b->shapes;
  auto built = std::make_unique<Built>();
  built->scale = scale;
  // Regions of equal size: a 200-cell side in four of 50 rather than three of 64 and one of 8.
  // Their rows are as many as keep a region within kMaxRegionTriangles: the 200 x 200 offroad
  // ground in 4 x 5 regions of 50 x 40 cells, 4,000 triangles each.
  const int cellsX = samplesX_ - 1, cellsZ = samplesZ_ - 1;
  const int countX = (cellsX + regionCells_ - 1) / regionCells_;
  const int widest = (cellsX + countX - 1) / countX;
  const int rows = std::clamp(kMaxRegionTriangles / 2 / widest, 1, regionCells_);
  const int countZ = (cellsZ + rows - 1) / rows;
  struct Span {
    int i0, k0, cellsX, cellsZ;
  };
  std::vector<Span> spans;
  for (int rz = 0; rz < countZ; ++rz)
    for (int rx = 0; rx < countX; ++rx) {
      const int i0 = cellsX * rx / countX, i1 = cellsX * (rx + 1) / countX;
      const int k0 = cellsZ * rz / countZ, k1 = cellsZ * (rz + 1) / countZ;
      spans.push_back({i0, k0, i1 - i0, k1 - k0});
    }
  built->regions.resize(spans.size());
  parallelFor(spans.size(), [&](std::size_t n) {
    built->regions[n] =
        std::make_unique<Region>(*this, scale, spans[n].i0, spans[n].k0, spans[n].cellsX, spans[n].cellsZ);
  });
  for (const auto& r : built->regions) built->shapes.push_back(r->shape.get());
  built_.push_back(std::move(built));
  return built_.back()->shapes;
}

}  // namespace fm
