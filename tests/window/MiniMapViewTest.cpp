// The corner map of the offroad scene as drawn: the drawn map of the terrain fills the map area with
// its tracks in their light colour and the ponds in blue, the player marker is drawn at its centre,
// and the large map fills its frame.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/Content.h"
#include "minimap/umMiniMap.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm::test {
namespace {

// Lit grass and dirt tracks seen from above; the map camera's empty background is far darker.
bool isLitTerrain(glm::ivec3 c) {
  return (c.g > c.b + 15 || c.r > c.b + 25) && luminance(c) > 80;
}
// The tracks' light sand and the ponds' blue on the drawn map.
bool isTrack(glm::ivec3 c) {
  return c.r > 200 && c.g > 185 && c.b > 140 && c.r > c.b + 25;
}
bool isWater(glm::ivec3 c) {
  return c.b > 170 && c.b > c.r + 80 && c.g > c.r + 30;
}
// The player marker's blue.
bool isMarkerBlue(glm::ivec3 c) { return c.b > 200 && c.r < 120 && c.b > c.g + 30; }

class MiniMapViewTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = [](Engine& e) {
      registerContent(e);
      e.settings().setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
      constants::currentlevel = 1;
      constants::scenetoload = 2;
      e.loadScene(2);
    };
    WindowTest::SetUp();
    if (!engine) return;
    runFrames(10);
  }
  void TearDown() override {
    WindowTest::TearDown();
    constants::resetToProgramStart();
  }
};

TEST_F(MiniMapViewTest, CornerMapShowsTheTerrainWithThePlayerMarkerAtItsCentre) {
  const Picture p = capture();
  const glm::ivec4 area = elementBox(*engine, "AreaRect");
  ASSERT_GT(area.z - area.x, 100);
  EXPECT_GT(p.fraction(area.x, area.y, area.z, area.w, isLitTerrain), 0.8);
  // Level 1 starts on a track that runs north out of the map's middle.
  EXPECT_GT(p.fraction(area.x, area.y, area.z, area.w, isTrack), 0.05);
  EXPECT_GT(p.fraction((area.x + area.z) / 2 - 6, area.y, (area.x + area.z) / 2 + 6,
                       (area.y + area.w) / 2 - 24, isTrack),
            0.5);
  const glm::ivec4 marker = elementBox(*engine, "TargetImage");
  EXPECT_GT(p.fraction(marker.x, marker.y, marker.z, marker.w, isMarkerBlue), 0.15);
  // The marker is in the middle of the map and nowhere else on it.
  const glm::vec2 centre{(area.x + area.z) / 2.0f, (area.y + area.w) / 2.0f};
  double sx = 0, sy = 0;
  long n = 0;
  for (int y = area.y; y < area.w; ++y)
    for (int x = area.x; x < area.z; ++x)
      if (isMarkerBlue(p.at(x, y))) sx += x, sy += y, ++n;
  ASSERT_GT(n, 0);
  EXPECT_NEAR(sx / n, centre.x, 6);
  EXPECT_NEAR(sy / n, centre.y, 6);
}

TEST_F(MiniMapViewTest, LargeMapFillsItsFrame) {
  umMiniMap::instance->ZoomCamera();
  runFrames(12);  // past the re-fit
  const Picture p = capture();
  const glm::ivec4 area = elementBox(*engine, "AreaRect");
  EXPECT_GT(area.z - area.x, 500);
  EXPECT_GT(p.fraction(area.x, area.y, area.z, area.w, isLitTerrain), 0.7);
  // The pond west of the start, among others.
  EXPECT_GT(p.fraction(area.x, area.y, area.z, area.w, isWater), 0.005);
  umMiniMap::instance->ZoomOut();
}

}  // namespace
}  // namespace fm::test
