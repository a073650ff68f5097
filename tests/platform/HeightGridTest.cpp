#include "platform/physics/HeightGrid.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <thread>
#include <vector>

namespace fm {
namespace {

// Hills, a sheer step (a canyon wall), a flat patch and a spike: convex, concave and planar edges.
std::vector<float> bumpyHeights(int nx, int nz) {
  std::vector<float> h;
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i) {
      float y = 2.0f * std::sin(i * 0.7f) * std::cos(k * 0.45f) + 0.3f * ((i * 7 + k * 13) % 5);
      if (i > nx / 2) y -= 6;           // a step
      if (k < 3 && i < 4) y = 1.0f;     // flat
      if (i == 5 && k == 5) y += 4.0f;  // a spike
      h.push_back(y);
    }
  return h;
}

// The grid's own edge data must be exactly what Bullet's generic builder finds by searching the
// same triangles: the same entries, angles and flags, for uneven spacings and scales too.
TEST(HeightGridTest, EdgeDataMatchesBulletsOwnBuilder) {
  struct Case {
    int nx, nz;
    glm::vec3 scale;
  };
  for (const Case& c : {Case{12, 9, {1, 1, 1}}, Case{9, 12, {5, 1, 5}}, Case{7, 7, {2.5f, 0.5f, 0.8f}},
                        Case{2, 2, {1, 1, 1}}}) {
    SCOPED_TRACE(testing::Message() << c.nx << " x " << c.nz);
    const HeightGrid grid(c.nx, c.nz, 1, bumpyHeights(c.nx, c.nz));
    ASSERT_EQ(grid.meshShapes(c.scale).size(), 1u);
    const btBvhTriangleMeshShape* shape = grid.meshShapes(c.scale)[0];
    ASSERT_NE(shape->getTriangleInfoMap(), nullptr);
    const btTriangleInfoMap& ours = *shape->getTriangleInfoMap();

    btBvhTriangleMeshShape searched(const_cast<btStridingMeshInterface*>(shape->getMeshInterface()), true);
    btTriangleInfoMap bullets;
    btGenerateInternalEdgeInfo(&searched, &bullets);

    ASSERT_EQ(ours.size(), bullets.size());
    for (int n = 0; n < bullets.size(); ++n) {
      const btTriangleInfo* expected = bullets.getAtIndex(n);
      const btTriangleInfo* got = ours.find(bullets.getKeyAtIndex(n));
      ASSERT_NE(got, nullptr) << "triangle key " << bullets.getKeyAtIndex(n).getUid1();
      EXPECT_EQ(got->m_flags, expected->m_flags) << "triangle key " << bullets.getKeyAtIndex(n).getUid1();
      EXPECT_NEAR(got->m_edgeV0V1Angle, expected->m_edgeV0V1Angle, 1e-4f);
      EXPECT_NEAR(got->m_edgeV1V2Angle, expected->m_edgeV1V2Angle, 1e-4f);
      EXPECT_NEAR(got->m_edgeV2V0Angle, expected->m_edgeV2V0Angle, 1e-4f);
    }
  }
}

// Cut into regions, the grid keeps every triangle once, and each triangle's edge data is what it
// is in the uncut grid, edges on region borders included.
TEST(HeightGridTest, RegionsCoverTheGridWithTheSameEdgeData) {
  const int nx = 23, nz = 17;
  const HeightGrid whole(nx, nz, 2, bumpyHeights(nx, nz), 100);
  const HeightGrid cut(nx, nz, 2, bumpyHeights(nx, nz), 5);
  const glm::vec3 scale(1, 1.5f, 1);
  ASSERT_EQ(whole.meshShapes(scale).size(), 1u);
  const auto& regions = cut.meshShapes(scale);
  ASSERT_EQ(regions.size(), 5u * 4u);  // 22 cells in 5 regions, 16 in 4
  const btTriangleInfoMap& reference = *whole.meshShapes(scale)[0]->getTriangleInfoMap();
  // Each region's triangles, found by their vertices in the uncut mesh.
  const auto* wholeMesh = whole.meshShapes(scale)[0]->getMeshInterface();
  const unsigned char* wholeVerts = nullptr;
  const unsigned char* unused = nullptr;
  int wholeCount = 0, stride = 0, istride = 0, faces = 0;
  PHY_ScalarType type, itype;
  wholeMesh->getLockedReadOnlyVertexIndexBase(&wholeVerts, wholeCount, type, stride, &unused, istride, faces,
                                              itype);
  auto sampleOf = [&](const float* v) {
    return glm::ivec2(static_cast<int>(std::lround(v[0] / 2)), static_cast<int>(std::lround(v[2] / 2)));
  };
  int triangles = 0;
  for (const btBvhTriangleMeshShape* region : regions) {
    const unsigned char *verts = nullptr, *idx = nullptr;
    int count = 0, vstride = 0, rstride = 0, rfaces = 0;
    region->getMeshInterface()->getLockedReadOnlyVertexIndexBase(&verts, count, type, vstride, &idx, rstride,
                                                                 rfaces, itype);
    // Vertex k of triangle t, in whichever width Bullet was given the numbers.
    auto vertexOf = [&](int t, int k) {
      const unsigned char* tri = idx + t * rstride;
      const int n = itype == PHY_SHORT ? reinterpret_cast<const std::uint16_t*>(tri)[k]
                                       : reinterpret_cast<const int*>(tri)[k];
      return reinterpret_cast<const float*>(verts + n * vstride);
    };
    for (int t = 0; t < rfaces; ++t, ++triangles) {
      const glm::ivec2 a = sampleOf(vertexOf(t, 0));
      const glm::ivec2 b = sampleOf(vertexOf(t, 1));
      // The uncut mesh numbers triangles cell by cell, lower (second vertex straight north) first.
      const int wholeIndex = 2 * (a.y * (nx - 1) + a.x) + (b.x == a.x ? 0 : 1);
      const btTriangleInfo* expected = reference.find(wholeIndex);
      const btTriangleInfo* got = region->getTriangleInfoMap()->find(t);
      ASSERT_TRUE(expected && got);
      EXPECT_EQ(got->m_flags, expected->m_flags);
      EXPECT_FLOAT_EQ(got->m_edgeV0V1Angle, expected->m_edgeV0V1Angle);
      EXPECT_FLOAT_EQ(got->m_edgeV1V2Angle, expected->m_edgeV1V2Angle);
      EXPECT_FLOAT_EQ(got->m_edgeV2V0Angle, expected->m_edgeV2V0Angle);
    }
  }
  EXPECT_EQ(triangles, 2 * (nx - 1) * (nz - 1));
}

// A region's rows stop at the triangle budget, however wide regionCells lets it be: the offroad
// ground's 200 x 200 cells in 4 x 5 regions of 4,000 triangles, each with edge data for all of them.
TEST(HeightGridTest, RegionsKeepWithinTheirTriangleBudget) {
  const int n = 201;
  const HeightGrid grid(n, n, 5, bumpyHeights(n, n));
  const auto& regions = grid.meshShapes(glm::vec3(1));
  EXPECT_EQ(regions.size(), 20u);
  int triangles = 0;
  for (const btBvhTriangleMeshShape* region : regions) {
    const unsigned char *verts = nullptr, *idx = nullptr;
    int count = 0, stride = 0, istride = 0, faces = 0;
    PHY_ScalarType type, itype;
    region->getMeshInterface()->getLockedReadOnlyVertexIndexBase(&verts, count, type, stride, &idx, istride,
                                                                 faces, itype);
    EXPECT_LE(faces, HeightGrid::kMaxRegionTriangles);
    EXPECT_EQ(region->getTriangleInfoMap()->size(), faces);
    triangles += faces;
  }
  EXPECT_EQ(triangles, 2 * (n - 1) * (n - 1));
}

TEST(HeightGridTest, ShapeIsBuiltOncePerScaleAndSharedAcrossThreads) {
  const HeightGrid grid(20, 20, 1, bumpyHeights(20, 20));
  const std::vector<const btBvhTriangleMeshShape*>* seen[4] = {};
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&] { s = &grid.meshShapes({1, 1, 1}); });
  for (auto& t : threads) t.join();
  for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_NE(&grid.meshShapes({2, 1, 2}), seen[0]);
  EXPECT_EQ(&grid.meshShapes({2, 1, 2}), &grid.meshShapes({2, 1, 2}));
}

TEST(HeightGridTest, BadGridsAreInvalidAndHaveNoShape) {
  struct Case {
    int nx, nz;
    float spacing;
    std::size_t heights;
  };
  for (const Case& c : {Case{1, 5, 1, 5}, Case{3, 3, 0, 9}, Case{3, 3, 1, 8}, Case{0, 0, 1, 0}}) {
    const HeightGrid grid(c.nx, c.nz, c.spacing, std::vector<float>(c.heights, 1.0f));
    EXPECT_FALSE(grid.valid());
    EXPECT_EQ(grid.heightAt(0.5f, 0.5f), 0);
    EXPECT_TRUE(grid.meshShapes({1, 1, 1}).empty());
  }
}

}  // namespace
}  // namespace fm
