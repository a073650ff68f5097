// What a person sees of a gameplay scene: the HUD timer where its rectangle is, a hidden HUD
// leaving its pixels to the scene, the level fail overlay covering the screen, a screenshot file.
// The checks find the HUD, the timer and the overlay by their names and tags, so they hold for any
// scene built to the game's naming rules.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <filesystem>

#include "WindowTestSupport.h"
#include "content/overlays/Overlays.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace fm::test {
namespace {

bool isYellow(glm::ivec3 c) {
  return c.r > 200 && c.g > 200 && c.b < 60;
}

class GameViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!engine) return;
    registerOverlays(*engine);
    runFrames(2);
  }
};

TEST_F(GameViewTest, HiddenHudLeavesItsPixelsToTheScene) {
  const glm::ivec4 box = elementBox(*engine, "TimerText");
  const Picture shown = capture();
  EXPECT_GT(shown.fraction(box.x, box.y, box.z, box.w, isYellow), 0.05);
  engine->findWithTag("HudMenu")->setActive(false);
  const Picture hidden = capture();
  EXPECT_EQ(hidden.fraction(box.x, box.y, box.z, box.w, isYellow), 0.0);
  // What shows there now is the scene: the sky, as above the timer.
  EXPECT_GT(hidden.fraction(box.x, box.y, box.z, box.w, isSky), 0.95);
}

TEST_F(GameViewTest, LevelFailOverlayCoversTheScreen) {
  const Picture before = capture();
  ASSERT_NE(engine->instantiate("Menu/LevelFailMenu"), nullptr);
  runFrames(1);
  const Picture after = capture();
  // Every pixel darkened by the dim layer or replaced by the panel: nothing of the scene shows as it was.
  long darker = 0, unchanged = 0;
  for (int y = 0; y < after.height; y += 4)
    for (int x = 0; x < after.width; x += 4) {
      darker += luminance(after.at(x, y)) < luminance(before.at(x, y)) * 0.6 + 3;
      unchanged += glm::all(glm::lessThanEqual(glm::abs(after.at(x, y) - before.at(x, y)), glm::ivec3(3)));
    }
  const double samples = double(after.height / 4) * (after.width / 4);
  EXPECT_GT(darker / samples, 0.9);
  EXPECT_LT(unchanged / samples, 0.01);
}

TEST_F(GameViewTest, ScreenshotWritesWhatTheWindowShows) {
  const auto file = std::filesystem::temp_directory_path() / ("fm-shot-" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(backend->screenshot(*engine, file, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  const Picture shown = capture();
  EXPECT_EQ(w, shown.width);
  EXPECT_EQ(h, shown.height);
  EXPECT_TRUE(std::equal(data, data + std::size_t(w) * h * 4, shown.rgba.begin()));
  stbi_image_free(data);
  std::filesystem::remove(file);
  EXPECT_FALSE(backend->screenshot(*engine, "/proc/no/such/dir/x.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace fm::test
