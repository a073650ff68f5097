// The offroad ground's levels of detail: every chunk's coarser levels stay within the error they
// state (which the renderer trusts when it picks one), and the finest level is the ground the
// vehicles drive on, so wheels neither sink into nor float above what is drawn.
#include "content/offroad/OffroadTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "content/offroad/OffroadLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace fm {
namespace {

// Metres of float rounding allowed on heights up to ~100 m at the mountains.
constexpr float kTolerance = 2e-3f;

// One level of a patch as a height function: the triangle under (x, z), interpolated. Skirts hang
// vertically and are left out; nothing under the point is a hole in the level.
class LevelSurface {
 public:
  LevelSurface(const Mesh& mesh, const MeshPatch& patch, const MeshPatch::Level& level)
      : origin_(patch.boundsMin.x, patch.boundsMin.z) {
    for (std::uint32_t t = level.firstIndex; t < level.firstIndex + level.indexCount; t += 3) {
      Triangle tri;
      for (int v = 0; v < 3; ++v) tri.p[v] = mesh.vertices()[mesh.patchIndices()[t + v]].position;
      const glm::vec2 a(tri.p[0].x, tri.p[0].z), b(tri.p[1].x, tri.p[1].z), c(tri.p[2].x, tri.p[2].z);
      tri.area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (std::abs(tri.area) < 1e-4f) continue;
      // (b - a) x (c - a) points up exactly when this signed area is negative in these axes.
      if (tri.area > 0) ++facingDown_;
      const glm::ivec2 lo = bin(glm::min(a, glm::min(b, c))), hi = bin(glm::max(a, glm::max(b, c)));
      for (int z = lo.y; z <= hi.y; ++z)
        for (int x = lo.x; x <= hi.x; ++x) bins_[z * kBins + x].push_back(triangles_.size());
      triangles_.push_back(tri);
    }
  }

  std::optional<float> heightAt(float x, float z) const {
    const glm::ivec2 b = bin({x, z});
    for (std::size_t t : bins_[b.y * kBins + b.x]) {
      const Triangle& tri = triangles_[t];
      auto edge = [&](int i, int j) {
        return ((tri.p[j].x - tri.p[i].x) * (z - tri.p[i].z) - (x - tri.p[i].x) * (tri.p[j].z - tri.p[i].z)) /
               tri.area;
      };
      const float w0 = edge(1, 2), w1 = edge(2, 0), w2 = edge(0, 1);
      if (w0 >= -1e-5f && w1 >= -1e-5f && w2 >= -1e-5f)
        return w0 * tri.p[0].y + w1 * tri.p[1].y + w2 * tri.p[2].y;
    }
    return std::nullopt;
  }
  // Ground triangles wound to face down: culled, they would leave a hole in the ground.
  int facingDown() const { return facingDown_; }

 private:
  // 5 m bins over the patch's 100 m.
  static constexpr int kBins = 21;
  struct Triangle {
    glm::vec3 p[3];
    float area;
  };
  glm::ivec2 bin(glm::vec2 p) const {
    return glm::clamp(glm::ivec2(glm::floor((p - origin_) / OffroadTerrain::kSpacing)), 0, kBins - 1);
  }
  glm::vec2 origin_;
  int facingDown_ = 0;
  std::vector<Triangle> triangles_;
  std::vector<std::vector<std::size_t>> bins_ = std::vector<std::vector<std::size_t>>(kBins * kBins);
};

class OffroadTerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* root = OffroadTerrain::build(engine);
    mesh = root->getComponent<MeshRenderer>()->mesh();
    collider = root->getComponentInChildren<HeightFieldCollider>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(collider, nullptr);
  }
  // Points of the patch: its grid samples, and two inside each cell, one in either triangle
  // whichever way the cell is split.
  static std::vector<glm::vec2> points(const MeshPatch& patch) {
    std::vector<glm::vec2> out;
    const float s = OffroadTerrain::kSpacing;
    for (float z = patch.boundsMin.z; z <= patch.boundsMax.z + 0.01f; z += s)
      for (float x = patch.boundsMin.x; x <= patch.boundsMax.x + 0.01f; x += s) {
        out.emplace_back(x, z);
        if (x + s <= patch.boundsMax.x + 0.01f && z + s <= patch.boundsMax.z + 0.01f) {
          out.emplace_back(x + 0.3f * s, z + 0.6f * s);
          out.emplace_back(x + 0.7f * s, z + 0.2f * s);
        }
      }
    return out;
  }
  static bool onGrid(glm::vec2 p) {
    const glm::vec2 g = (p + OffroadTerrain::kHalfSize) / OffroadTerrain::kSpacing;
    return glm::all(glm::lessThan(glm::abs(g - glm::round(g)), glm::vec2(1e-3f)));
  }
  float physicsHeight(glm::vec2 p) const {
    return collider->heightAt(p.x + OffroadTerrain::kHalfSize, p.y + OffroadTerrain::kHalfSize);
  }

  Engine engine;
  MeshPtr mesh;
  HeightFieldCollider* collider = nullptr;
};

TEST_F(OffroadTerrainTest, HundredChunksOfFiveLevelsFinestExactErrorsGrowing) {
  ASSERT_EQ(mesh->patches().size(), 100u);
  for (const MeshPatch& patch : mesh->patches()) {
    EXPECT_NEAR(patch.boundsMax.x - patch.boundsMin.x, 100, 0.01f);
    EXPECT_NEAR(patch.boundsMax.z - patch.boundsMin.z, 100, 0.01f);
    ASSERT_EQ(patch.levels.size(), 5u);
    EXPECT_EQ(patch.levels[0].error, 0);
    for (std::size_t n = 1; n < patch.levels.size(); ++n)
      EXPECT_GE(patch.levels[n].error, patch.levels[n - 1].error) << "level " << n;
  }
}

// Only the chunks with sheer walls go into the shadow map: each canyon's walls cast (the chunks
// where they stand), while most of the rolling ground does not.
TEST_F(OffroadTerrainTest, CanyonWallsCastShadowsAndGentleHillsDoNot) {
  auto patchAt = [&](glm::vec2 p) -> const MeshPatch* {
    for (const MeshPatch& patch : mesh->patches())
      if (p.x >= patch.boundsMin.x && p.x < patch.boundsMax.x && p.y >= patch.boundsMin.z && p.y < patch.boundsMax.z)
        return &patch;
    return nullptr;
  };
  for (const OffroadLayout::Canyon& c : OffroadLayout::kCanyons) {
    const glm::vec2 along = glm::normalize(c.to - c.from), right(along.y, -along.x);
    // Halfway along, just inside the rim on either side: on the wall.
    for (float side : {-1.0f, 1.0f}) {
      const MeshPatch* patch = patchAt((c.from + c.to) * 0.5f + right * side * (c.halfWidth - 2));
      ASSERT_NE(patch, nullptr);
      EXPECT_TRUE(patch->castsShadows) << "canyon from " << c.from.x << ", " << c.from.y;
    }
  }
  int casting = 0;
  for (const MeshPatch& patch : mesh->patches()) casting += patch.castsShadows;
  EXPECT_LT(casting, static_cast<int>(mesh->patches().size()) / 2);
}

TEST_F(OffroadTerrainTest, FinestLevelIsTheHeightFunctionAtSamplesAndThePhysicsGroundBetween) {
  for (const MeshPatch& patch : mesh->patches()) {
    const LevelSurface finest(*mesh, patch, patch.levels[0]);
    for (glm::vec2 p : points(patch)) {
      const std::optional<float> h = finest.heightAt(p.x, p.y);
      ASSERT_TRUE(h) << "hole at " << p.x << ", " << p.y;
      if (onGrid(p)) {
        EXPECT_NEAR(*h, OffroadTerrain::heightAt(p.x, p.y), kTolerance) << p.x << ", " << p.y;
      }
      EXPECT_NEAR(*h, physicsHeight(p), kTolerance) << p.x << ", " << p.y;
    }
  }
}

// At the grid samples the finest level is the height function; the finest is flat between them,
// and so are the coarser levels, which the points inside the cells check. Every level faces up.
TEST_F(OffroadTerrainTest, EveryLevelStaysWithinItsStatedErrorOfTheFinest) {
  for (const MeshPatch& patch : mesh->patches()) {
    const LevelSurface finest(*mesh, patch, patch.levels[0]);
    EXPECT_EQ(finest.facingDown(), 0);
    for (std::size_t n = 1; n < patch.levels.size(); ++n) {
      const LevelSurface coarse(*mesh, patch, patch.levels[n]);
      EXPECT_EQ(coarse.facingDown(), 0) << "level " << n;
      const float bound = patch.levels[n].error + kTolerance;
      for (glm::vec2 p : points(patch)) {
        const std::optional<float> h = coarse.heightAt(p.x, p.y);
        ASSERT_TRUE(h) << "level " << n << " has a hole at " << p.x << ", " << p.y;
        const float reference = onGrid(p) ? OffroadTerrain::heightAt(p.x, p.y) : *finest.heightAt(p.x, p.y);
        ASSERT_LE(std::abs(*h - reference), bound) << "level " << n << " at " << p.x << ", " << p.y;
      }
    }
  }
}

// Every load of the scene in one run shares the ground the first one built.
TEST(OffroadTerrainReuseTest, LaterBuildsShareTheFirstBuildsMeshAndGrid) {
  Engine engine;
  GameObject* first = OffroadTerrain::build(engine);
  const MeshPtr mesh = first->getComponent<MeshRenderer>()->mesh();
  const auto grid = first->getComponentInChildren<HeightFieldCollider>()->grid();
  engine.destroy(first);
  engine.runFrame(1.0 / 60);
  GameObject* again = OffroadTerrain::build(engine);
  EXPECT_EQ(again->getComponent<MeshRenderer>()->mesh(), mesh);
  EXPECT_EQ(again->getComponentInChildren<HeightFieldCollider>()->grid(), grid);
  EXPECT_EQ(grid->samplesX(), OffroadTerrain::kSamples);
}

}  // namespace
}  // namespace fm
