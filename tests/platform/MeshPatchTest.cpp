// Patches of a mesh: levels of detail that would make the renderer read past a buffer are dropped,
// and a patch left without a level goes with them, so the renderer never draws from bad data.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/Mesh.h"

namespace fm {
namespace {

using Level = MeshPatch::Level;

// A unit quad: 4 vertices, its two triangles as the finest surface and again as patch indices 0..5,
// then one triangle (6..8) that names vertex 4, one past the end.
Mesh quadWith(std::vector<MeshPatch> patches) {
  std::vector<MeshVertex> vertices(4);
  vertices[1].position = {1, 0, 0};
  vertices[2].position = {0, 0, 1};
  vertices[3].position = {1, 0, 1};
  const std::vector<std::uint32_t> quad{0, 2, 1, 1, 2, 3};
  std::vector<std::uint32_t> patchIndices = quad;
  patchIndices.insert(patchIndices.end(), {1, 2, 4});
  return Mesh("quad", std::move(vertices), quad, std::move(patches), std::move(patchIndices));
}

TEST(MeshPatch, LevelsReachingOutsideTheBuffersAreDroppedAndTheRestKeptInOrder) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();  // a multiple of 3
  struct Case {
    const char* what;
    Level level;
  };
  for (const Case& c : {
           Case{"starts past the patch indices", {12, 3, 1}},
           Case{"runs past the patch indices", {6, 6, 1}},
           Case{"wraps past the end of uint32", {3, kMax, 1}},
           Case{"names a vertex past the end", {6, 3, 1}},
           Case{"covers a bad triangle among good ones", {0, 9, 1}},
           Case{"ends in a partial triangle", {0, 4, 1}},
       }) {
    MeshPatch patch;
    patch.levels = {{0, 6, 0}, c.level, {3, 3, 2}};
    const Mesh mesh = quadWith({patch});
    ASSERT_EQ(mesh.patches().size(), 1u) << c.what;
    const std::vector<Level>& kept = mesh.patches()[0].levels;
    ASSERT_EQ(kept.size(), 2u) << c.what;
    EXPECT_EQ(kept[0].indexCount, 6u) << c.what;
    EXPECT_EQ(kept[1].firstIndex, 3u) << c.what;
    EXPECT_EQ(kept[1].error, 2) << c.what;
    // The finest surface everyone else reads is untouched by the patches' data.
    EXPECT_EQ(mesh.triangleCount(), 2u) << c.what;
  }
}

TEST(MeshPatch, APatchLeftWithoutALevelIsDroppedAndItsNeighboursKeepTheirBounds) {
  MeshPatch good, bad, none;
  good.levels = {{0, 6, 0}};
  good.boundsMax = {1, 0, 1};
  bad.levels = {{6, 3, 0}, {0, 7, 1}};
  const Mesh mesh = quadWith({bad, good, none});
  ASSERT_EQ(mesh.patches().size(), 1u);
  EXPECT_EQ(mesh.patches()[0].boundsMax, glm::vec3(1, 0, 1));
  EXPECT_EQ(mesh.patches()[0].levels.size(), 1u);
}

}  // namespace
}  // namespace fm
