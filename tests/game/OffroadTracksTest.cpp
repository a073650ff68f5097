// The track strips: they lie just over the ground along the whole leg, never under it, as wide as
// the track, with ruts and rims darker than the earth beside them; a leg of no length is an
// empty strip.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/HeightGrid.h"

#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadTerrain.h"
#include "content/offroad/OffroadTracks.h"

namespace fm {
namespace {

using namespace OffroadLayout;

TEST(OffroadTracksTest, StripsLieJustOverTheGroundAlongTheirLeg) {
  Engine engine;
  const auto grid = OffroadTerrain::grid(engine);
  // The ground as the wheels and the mesh have it.
  auto drawnGround = [&](float x, float z) {
    return grid->heightAt(x + OffroadTerrain::kHalfSize, z + OffroadTerrain::kHalfSize);
  };
  for (const Level& l : {kLevels[0], kLevels[5], kLevels[9]}) {
    const MeshPtr strip = OffroadTracks::stripMesh(*grid, l.pickup, l.drop);
    ASSERT_FALSE(strip->empty());
    const auto& v = strip->vertices();
    float widest = 0;
    for (std::size_t i = 0; i < strip->indices().size(); i += 3) {
      // Corners and the middle of every triangle: over the ground, by no more than a hand's width.
      const glm::vec3 a = v[strip->indices()[i]].position, b = v[strip->indices()[i + 1]].position,
                      c = v[strip->indices()[i + 2]].position;
      for (const glm::vec3& p : {a, b, c, (a + b + c) / 3.0f}) {
        const float ground = drawnGround(p.x, p.z);
        EXPECT_GT(p.y, ground + 0.005f) << p.x << ", " << p.z;
        EXPECT_LT(p.y, ground + 0.2f) << p.x << ", " << p.z;
      }
      widest = std::max(widest, OffroadTerrain::trackDistance(a.x, a.z));
      EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "faces up";
    }
    EXPECT_NEAR(widest, OffroadTracks::kHalfWidth, OffroadTracks::kHalfWidth * 0.045f);
  }
  EXPECT_TRUE(OffroadTracks::stripMesh(*grid, {5, 5}, {5, 5})->empty());
  EXPECT_TRUE(OffroadTracks::stripMesh(*grid, {5, 5}, {5, 20})->empty()) << "the yards meet";
}

TEST(OffroadTracksTest, TheEarthIsRuttedAtTheWheelsAndDarkerAtTheRims) {
  double rut = 0, beside = 0, rim = 0;
  for (float along = 0; along < 200; along += 1.25f) {
    rut += OffroadTracks::earthColour(0.65f, along).r + OffroadTracks::earthColour(-0.65f, along).r;
    beside += 2 * OffroadTracks::earthColour(1.6f, along).r;
    rim += OffroadTracks::earthColour(OffroadTracks::kHalfWidth, along).r +
           OffroadTracks::earthColour(-OffroadTracks::kHalfWidth, along).r;
  }
  EXPECT_LT(rut, beside * 0.85);
  EXPECT_LT(rim, beside * 0.9);
}

}  // namespace
}  // namespace fm
