// The track strips: they lie just over the ground along the whole leg, never under it, as wide as
// the track, with ruts and rims darker than the earth beside them; a leg of no length is an
// empty strip. The strips take their ruts and rims from a texture that repeats down the track.
#include <gtest/gtest.h>

#include <algorithm>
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
  // The strips' texture has them where the wheels run: its columns span the width rim to rim, and
  // its rows repeat seamlessly (the last row is as like the first as two neighbouring rows are).
  const TexturePtr t = OffroadTracks::earthTexture();
  auto column = [&](float across) {
    return static_cast<int>((across + OffroadTracks::kHalfWidth) / (2 * OffroadTracks::kHalfWidth) * t->width());
  };
  auto red = [&](int x, int y) { return static_cast<double>(t->pixel(std::clamp(x, 0, t->width() - 1), y).r); };
  double texRut = 0, texBeside = 0, texRim = 0, seam = 0, step = 0;
  for (int y = 0; y < t->height(); ++y) {
    texRut += red(column(0.65f), y) + red(column(-0.65f), y);
    texBeside += 2 * red(column(1.6f), y);
    texRim += red(0, y) + red(t->width() - 1, y);
  }
  for (int x = 0; x < t->width(); ++x) {
    seam += std::abs(red(x, t->height() - 1) - red(x, 0));
    step += std::abs(red(x, 1) - red(x, 0));
  }
  EXPECT_LT(texRut, texBeside * 0.85);
  EXPECT_LT(texRim, texBeside * 0.9);
  EXPECT_LT(seam, 2 * step + t->width());
}

}  // namespace
}  // namespace fm
