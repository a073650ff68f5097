// Letting go of llvmpipe's idle scenes changes nothing a player could see: the picture drawn
// before it, the GL state the next frame starts from, and the frames after a burst of resizes.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/backend/GlApi.h"
#include "platform/backend/RasteriserScenes.h"

namespace fm::test {
namespace {

using RasteriserScenesTest = WindowTest;

TEST_F(RasteriserScenesTest, ReleaseLeavesTheDrawnFrameAndTheStateAsTheyWere) {
  runFrames(2);
  backend->draw(*engine);
  std::vector<std::uint8_t> before, after;
  int w = 0, h = 0;
  ASSERT_TRUE(window()->readPixels(before, w, h));
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  RasteriserScenes scenes;  // alive while checked: deleting its target would unbind it
  scenes.release();
  scenes.release();  // the second time on the target made the first
  GLint bound = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[1], 0.5f);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_FALSE(mask[1]);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ASSERT_TRUE(window()->readPixels(after, w, h));
  EXPECT_TRUE(before == after) << "the window's pixels changed";
}

TEST_F(RasteriserScenesTest, FramesAfterABurstOfResizesAreWhole) {
  runFrames(2);
  const int sizes[][2] = {{640, 360}, {1920, 1080}, {1024, 600}};
  for (int i = 0; i < 9; ++i) {
    window()->setSize(sizes[i % 3][0], sizes[i % 3][1]);
    runFrames(2);
  }
  window()->setSize(1280, 720);
  runFrames(40);  // past the settling, when the idle scenes are let go
  const Picture p = capture();
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_GT(p.fraction(0, 0, p.width, p.height / 6, isSky), 0.95);
  EXPECT_GT(p.fraction(0, p.height * 5 / 6, p.width, p.height, isGround), 0.95);
  EXPECT_GT(p.fraction(0, 0, p.width, p.height, isVehicle), 0.01);
}

}  // namespace
}  // namespace fm::test
