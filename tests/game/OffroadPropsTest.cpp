// The dressing of the offroad hills: trees, bushes and boulders keep off the driving lines, pads,
// ponds and canyon rims; stones line the track edges; the route signs stand on the ground just off
// the track; each kind's mesh has its levels of detail ending in nothing; a missing model still
// gives a mesh and an error naming its file.
#include <gtest/gtest.h>

#include <map>

#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadProps.h"
#include "content/offroad/OffroadTerrain.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

using Kind = OffroadProps::Placement::Kind;
using namespace OffroadLayout;

// Projects p onto the line through a and b, then clamps t so that a point past either end is
// measured to that end. With a = (0, 0), b = (10, 0) and p = (13, 4), t is 130 / 100 = 1.3,
// clamped to 1, and the distance is 5. The ends must differ, since a leg of no length divides by
// zero.
float legDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

TEST(OffroadPropsTest, PropsKeepOffTheDrivingLinesAndStandOnTheGround) {
  const auto& props = OffroadProps::layout();
  std::map<Kind, int> count;
  for (const auto& p : props) {
    ++count[p.kind];
    const glm::vec2 at(p.position.x, p.position.z);
    // Asked of stones as well as trees, so free ground may begin right beside the track; the
    // larger clearance of trees, bushes and rocks has to be checked by kind below.
    EXPECT_TRUE(OffroadProps::freeGround(at.x, at.y)) << at.x << ", " << at.y;
    EXPECT_NEAR(p.position.y, OffroadTerrain::heightAt(at.x, at.y), 0.15f);
    const float track = OffroadTerrain::trackDistance(at.x, at.y);
    switch (p.kind) {
      case Kind::BroadleafTree:
      case Kind::Pine:
      case Kind::Bush:
      case Kind::Rock:
        EXPECT_GE(track, OffroadProps::kClearOfTrack);
        break;
      // Stones must fall in a band 1.5 m wide, from 0.5 m to 2 m outside the track's edge: off the
      // driving surface, yet close enough to mark it.
      case Kind::Stone:
        EXPECT_GT(track, OffroadTerrain::kTrackHalfWidth + 0.5f);
        EXPECT_LT(track, OffroadTerrain::kTrackHalfWidth + 2);
        break;
      case Kind::Fence:
        EXPECT_GT(track, OffroadTerrain::kTrackHalfWidth + 3);
        break;
    }
  }
  EXPECT_GT(count[Kind::BroadleafTree] + count[Kind::Pine], 300);
  // A kind that was never placed reads as zero from the map, so it fails here instead of passing
  // unseen through the loop above.
  for (Kind k : {Kind::Pine, Kind::BroadleafTree, Kind::Bush, Kind::Rock, Kind::Stone, Kind::Fence})
    EXPECT_GT(count[k], 10) << static_cast<int>(k);
}

TEST(OffroadPropsTest, FreeGroundLeavesPadsPondsAndCanyonsOpen) {
  for (const glm::vec2 p : {kSlots[0], kLevels[3].pickup, kLevels[6].drop, kPonds[1].centre,
                            (kCanyons[0].from + kCanyons[0].to) * 0.5f})
    EXPECT_FALSE(OffroadProps::freeGround(p.x, p.y)) << p.x << ", " << p.y;
  // The open case: without it, a freeGround that refused every point would pass the checks above.
  EXPECT_TRUE(OffroadProps::freeGround(-200, 300));
}

TEST(OffroadPropsTest, RouteSignsStandBesideTheTrackOfTheirLevels) {
  Engine engine;
  GameObject* signs = engine.createObject("arrows1");
  OffroadProps::addRouteSigns(engine, *signs, 2);
  // Stops the test when there are too few signs, as the loop below would pass without checking
  // anything if there were none.
  ASSERT_GT(signs->childCount(), 5);
  for (int i = 0; i < signs->childCount(); ++i) {
    const glm::vec3 at = signs->child(i)->transform().position();
    EXPECT_NEAR(at.y, OffroadTerrain::heightAt(at.x, at.z), 0.15f) << "on the ground, not floating";
    // A sign doesn't tell which leg it belongs to, so it is measured against both legs of each
    // level starting from slot 2, and the smallest distance counts.
    float nearest = 1e9f;
    for (const Level& l : kLevels)
      if (l.slot == 2)
        nearest = std::min({nearest, legDistance({at.x, at.z}, kSlots[2], l.pickup),
                            legDistance({at.x, at.z}, l.pickup, l.drop)});
    EXPECT_NEAR(nearest, 5.5f, 0.05f);
    // The limit sits just under the 5.5 m offset to leave room for rounding; a sign that strays
    // towards a different leg comes out nearer and fails.
    EXPECT_GT(OffroadTerrain::trackDistance(at.x, at.z), 5.4f) << "not on another leg's track either";
  }
}

TEST(OffroadPropsTest, KindsDrawFinerNearCoarserFarAndNotAtAllFarther) {
  Engine engine;
  for (const char* model : {"props/tree_broadleaf", "props/tree_pine", "props/bush", "props/rock", "props/fence",
                            "props/route_sign"}) {
    SCOPED_TRACE(model);
    const MeshPtr mesh = OffroadProps::levelledMesh(engine, model, 0.1f, 2.0f);
    ASSERT_EQ(mesh->patches().size(), 1u);
    const auto& levels = mesh->patches()[0].levels;
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_GT(levels[0].indexCount, levels[1].indexCount);
    EXPECT_GT(levels[1].indexCount, 0u);
    // The last level holds no triangles, so choosing it draws nothing; its error must still be the
    // largest, to keep the levels in order from fine to coarse.
    EXPECT_EQ(levels[2].indexCount, 0u);
    EXPECT_LT(levels[0].error, levels[1].error);
    EXPECT_LT(levels[1].error, levels[2].error);
    EXPECT_LT(mesh->triangleCount(), 800u) << "small enough to scatter by the hundred";
    // Colours come from the materials: nothing is left plain white.
    for (const MeshVertex& v : mesh->vertices()) EXPECT_NE(v.color, glm::u8vec4(255));
  }
  const MeshPtr missing = OffroadProps::levelledMesh(engine, "props/no_such_prop", 0.1f, 2.0f);
  ASSERT_EQ(missing->patches().size(), 1u);
  EXPECT_GT(missing->patches()[0].levels[0].indexCount, 0u) << "the stand-in box";
  // The model is requested without an extension, so finding the name with .glb shows that the log
  // gives the actual file. No model in the loop above has this name, so their log lines can't
  // satisfy the search.
  bool named = false;
  for (const std::string& line : engine.log().lines()) named |= line.find("no_such_prop.glb") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace fm
