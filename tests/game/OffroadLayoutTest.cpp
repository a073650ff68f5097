// The offroad scene's layout: every level fits its time, its straight legs stay clear of water and
// canyons, the hazards lie where a careless driver meets them, and the parking spots are level.
#include "content/offroad/OffroadLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/offroad/OffroadTerrain.h"
#include "state/constants.h"

namespace fm {
namespace {

using namespace OffroadLayout;

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// Closest approach of two segments, sampled every metre along each.
float segmentsDistance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  float best = 1e9f;
  for (float t = 0; t <= 1; t += 1 / glm::length(b - a))
    best = std::min(best, segmentDistance(a + (b - a) * t, c, d));
  for (float t = 0; t <= 1; t += 1 / glm::length(d - c))
    best = std::min(best, segmentDistance(c + (d - c) * t, a, b));
  return best;
}

std::vector<std::pair<glm::vec2, glm::vec2>> legs(const Level& level) {
  return {{kSlots[level.slot], level.pickup}, {level.pickup, level.drop}};
}

TEST(OffroadLayout, SlotsMatchTheDirectorsTableAndEveryLevelFitsItsTimeAtHalfSpeed) {
  const int slots[10] = {0, 2, 1, 2, 0, 2, 0, 1, 2, 0};
  // Parking at both zones (5 s each) and boarding (3.5 s), then the legs at 6 m/s: half what the
  // rickshaw keeps up on this ground with the throttle held.
  constexpr float kStops = 13.5f;
  constexpr float kHalfSpeed = 6;
  for (int n = 0; n < 10; ++n) {
    const Level& level = kLevels[n];
    EXPECT_EQ(level.slot, slots[n]) << "level " << n + 1;
    float length = 0;
    for (const auto& [a, b] : legs(level)) length += glm::length(b - a);
    EXPECT_LT(length / kHalfSpeed + kStops, constants::leveltimer[n]) << "level " << n + 1;
  }
}

TEST(OffroadLayout, LegsStayClearOfHazardsThatStillLieNearSomeLeg) {
  constexpr float kClear = 15;  // metres from open water or a cliff edge
  constexpr float kNear = 35;   // every hazard is this close to some leg
  for (const Pond& pond : kPonds) {
    float nearest = 1e9f;
    for (const Level& level : kLevels)
      for (const auto& [a, b] : legs(level))
        nearest = std::min(nearest, segmentDistance(pond.centre, a, b) - pond.radius);
    EXPECT_GE(nearest, kClear) << "pond at " << pond.centre.x << ", " << pond.centre.y;
    EXPECT_LE(nearest, kNear) << "pond at " << pond.centre.x << ", " << pond.centre.y;
  }
  for (const Canyon& canyon : kCanyons) {
    float nearest = 1e9f;
    for (const Level& level : kLevels)
      for (const auto& [a, b] : legs(level))
        nearest = std::min(nearest, segmentsDistance(a, b, canyon.from, canyon.to) - canyon.halfWidth);
    EXPECT_GE(nearest, kClear) << "canyon from " << canyon.from.x << ", " << canyon.from.y;
    EXPECT_LE(nearest, kNear) << "canyon from " << canyon.from.x << ", " << canyon.from.y;
  }
}

TEST(OffroadLayout, ParkingSpotsAreLevelAndInsideTheMountains) {
  std::vector<glm::vec2> spots(kSlots.begin(), kSlots.end());
  for (const Level& level : kLevels) {
    spots.push_back(level.pickup);
    spots.push_back(level.drop);
  }
  for (const glm::vec2& p : spots) {
    const float h = OffroadTerrain::heightAt(p.x, p.y);
    for (float dx = -6; dx <= 6; dx += 3)
      for (float dz = -6; dz <= 6; dz += 3)
        EXPECT_NEAR(OffroadTerrain::heightAt(p.x + dx, p.y + dz), h, 0.05f) << "spot " << p.x << ", " << p.y;
    EXPECT_LT(std::max(std::abs(p.x), std::abs(p.y)), 440) << "spot " << p.x << ", " << p.y;
  }
}

TEST(OffroadTerrain, PondsHoldWaterAndCanyonsDropSheer) {
  for (std::size_t i = 0; i < kPonds.size(); ++i) {
    const Pond& pond = kPonds[i];
    const float level = OffroadTerrain::pondLevel(static_cast<int>(i));
    // Across the water volume (a square of 1.2 radii) the water is deep enough to drive into.
    const float half = pond.radius * 0.6f;
    for (glm::vec2 corner : {glm::vec2(-half, -half), glm::vec2(half, half), glm::vec2(0, 0)})
      EXPECT_LT(OffroadTerrain::heightAt(pond.centre.x + corner.x, pond.centre.y + corner.y), level - 0.6f);
  }
  for (const Canyon& canyon : kCanyons) {
    const glm::vec2 mid = (canyon.from + canyon.to) * 0.5f;
    const glm::vec2 across =
        glm::normalize(glm::vec2(canyon.to.y - canyon.from.y, canyon.from.x - canyon.to.x));
    const float floor = OffroadTerrain::heightAt(mid.x, mid.y);
    const glm::vec2 rim = mid + across * (canyon.halfWidth + 1);
    EXPECT_GT(OffroadTerrain::heightAt(rim.x, rim.y) - floor, OffroadTerrain::kCanyonDepth - 3);
  }
}

}  // namespace
}  // namespace fm
