// The track strips: they lie just over the ground along the whole leg, never under it, as wide as
// the track, with ruts and rims darker than the earth beside them; a leg of no length is an
// empty strip.
#include <gtest/gtest.h>

#include <cmath>

#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadTerrain.h"
#include "content/offroad/OffroadTracks.h"

namespace fm {
namespace {

using namespace OffroadLayout;

// The ground as drawn: the grid samples joined into triangles, cut one way or the other; the higher.
float drawnGround(float x, float z) {
  const float s = OffroadTerrain::kSpacing, h = OffroadTerrain::kHalfSize;
  const float i = std::floor((x + h) / s), k = std::floor((z + h) / s);
  const float fx = (x + h) / s - i, fz = (z + h) / s - k;
  const float x0 = i * s - h, z0 = k * s - h;
  const float a = OffroadTerrain::heightAt(x0, z0), b = OffroadTerrain::heightAt(x0 + s, z0);
  const float c = OffroadTerrain::heightAt(x0, z0 + s), d = OffroadTerrain::heightAt(x0 + s, z0 + s);
  const float one = fx > fz ? a + (b - a) * fx + (d - b) * fz : a + (c - a) * fz + (d - c) * fx;
  const float other = fx + fz < 1 ? a + (b - a) * fx + (c - a) * fz : d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
  return std::max(one, other);
}

TEST(OffroadTracksTest, StripsLieJustOverTheGroundAlongTheirLeg) {
  for (const Level& l : {kLevels[0], kLevels[5], kLevels[9]}) {
    const MeshPtr strip = OffroadTracks::stripMesh(l.pickup, l.drop);
    ASSERT_FALSE(strip->empty());
    const auto& v = strip->vertices();
    float widest = 0;
    for (std::size_t i = 0; i < strip->indices().size(); i += 3) {
      // Corners and the middle of every triangle: over the ground, by no more than a hand's width.
      const glm::vec3 a = v[strip->indices()[i]].position, b = v[strip->indices()[i + 1]].position,
                      c = v[strip->indices()[i + 2]].position;
      for (const glm::vec3& p : {a, b, c, (a + b + c) / 3.0f}) {
        const float ground = drawnGround(p.x, p.z);
        EXPECT_GT(p.y, ground + 0.02f) << p.x << ", " << p.z;
        EXPECT_LT(p.y, ground + 0.2f) << p.x << ", " << p.z;
      }
      widest = std::max(widest, OffroadTerrain::trackDistance(a.x, a.z));
      EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "faces up";
    }
    EXPECT_NEAR(widest, OffroadTracks::kHalfWidth, OffroadTracks::kHalfWidth * 0.045f);
  }
  EXPECT_TRUE(OffroadTracks::stripMesh({5, 5}, {5, 5})->empty());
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
