// The offroad scene as a person sees it at the start of level 1: sky above, ground below, the
// yellow rickshaw in the middle of the picture, the HUD timer drawn where its rectangle is and
// gone when the HUD is hidden, and the level fail overlay over everything.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/Content.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm::test {
namespace {

// The sky of this scene is a pale blue-grey, the ground grass green or dirt brown, the body yellow.
bool isPaleSky(glm::ivec3 c) { return c.b >= c.r && c.b >= c.g - 5 && c.b > 150; }
bool isEarth(glm::ivec3 c) { return (c.g > c.b + 15 || c.r > c.b + 25) && c.b < 170; }
bool isBodyYellow(glm::ivec3 c) { return c.r > 190 && c.g > 160 && c.b < 90; }
bool isTextWhite(glm::ivec3 c) { return c.r > 245 && c.g > 245 && c.b > 245; }

// Mean position of the matching pixels between two rows, leaving out the HUD strip at the top
// (its pause button is yellow too) and the on-screen pedals at the bottom.
glm::vec2 centroidBetweenRows(const Picture& p, int y0, int y1, bool (*pred)(glm::ivec3)) {
  glm::dvec2 sum{0};
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < p.width; ++x)
      if (pred(p.at(x, y))) {
        sum += glm::dvec2(x, y);
        ++n;
      }
  return n ? glm::vec2(sum / double(n)) : glm::vec2(-1);
}

class OffroadViewTest : public WindowTest {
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
    runFrames(60);  // the camera settles behind the vehicle
  }
  void TearDown() override {
    WindowTest::TearDown();
    constants::resetToProgramStart();
  }
};

TEST_F(OffroadViewTest, SkyAboveGroundBelowAndTheRickshawInTheMiddle) {
  const Picture p = capture();
  // Between the score and the timer, above the hills: sky. Between the pedals, at the bottom: ground.
  EXPECT_GT(p.fraction(260, 0, 540, p.height / 10, isPaleSky), 0.9);
  EXPECT_GT(p.fraction(400, p.height * 9 / 10, 880, p.height, isEarth), 0.9);
  const glm::vec2 body = centroidBetweenRows(p, p.height / 6, p.height * 3 / 4, isBodyYellow);
  EXPECT_NEAR(body.x, p.width / 2.0f, p.width * 0.06f);
  // A chase camera looking at the vehicle frames it about the middle, just below the horizon.
  EXPECT_GT(body.y, p.height * 0.3f);
  EXPECT_LT(body.y, p.height * 0.65f);
}

TEST_F(OffroadViewTest, TimerIsDrawnInItsRectangleAndHiddenWithTheHud) {
  const glm::ivec4 box = elementBox(*engine, "TimerText");
  const Picture shown = capture();
  EXPECT_GT(shown.fraction(box.x, box.y, box.z, box.w, isTextWhite), 0.05);
  engine->findWithTag("HudMenu")->setActive(false);
  runFrames(1);
  const Picture hidden = capture();
  EXPECT_LT(hidden.fraction(box.x, box.y, box.z, box.w, isTextWhite), 0.001);
  EXPECT_GT(hidden.fraction(box.x, box.y, box.z, box.w, isPaleSky), 0.9);
}

TEST_F(OffroadViewTest, LevelFailOverlayCoversTheScreen) {
  const Picture before = capture();
  ASSERT_NE(engine->instantiate("Menu/LevelFailMenu"), nullptr);
  runFrames(1);
  const Picture after = capture();
  long darker = 0;
  for (int y = 0; y < after.height; y += 4)
    for (int x = 0; x < after.width; x += 4) darker += luminance(after.at(x, y)) < luminance(before.at(x, y)) * 0.7 + 3;
  EXPECT_GT(darker / (double(after.height / 4) * (after.width / 4)), 0.9);
}

}  // namespace
}  // namespace fm::test
