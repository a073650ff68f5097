// The viewport mapping that game logic uses headless (minimap icons, on-screen markers) and that the
// window draws with: tested here without a window.
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"

namespace fm {
namespace {

// Checks how Camera converts between world, viewport and screen coordinates, and which camera
// counts as the main one. The helper places a camera in the fixture's engine, and the tests then
// change its rectangle, projection or target and compare converted points with values worked out
// by hand. Screen size comes from the engine's UI system, so no window is needed.
class CameraTest : public ::testing::Test {
 protected:
  Camera* camera(glm::vec3 position, glm::vec3 euler) {
    GameObject* o = engine.createObject("cam");
    o->transform().setPosition(position);
    o->transform().setEulerAngles(euler);
    return o->addComponent<Camera>();
  }
  Engine engine;
};

TEST_F(CameraTest, WorldToViewportAxesAndDistance) {
  Camera* c = camera({0, 0, 0}, {0, 0, 0});
  struct Case {
    glm::vec3 world;
    glm::vec3 viewport;
  };
  // At distance 10 the view reaches 10 * t, about 5.77, above the centre, and 16/9 of that, about
  // 10.26, to the side.
  const float t = std::tan(glm::radians(30.0f));  // half of the 60 degree vertical view
  for (const Case& k :
       {Case{{0, 0, 10}, {0.5f, 0.5f, 10}}, Case{{0, 10 * t, 10}, {0.5f, 1, 10}},
        Case{{10 * t * 16 / 9, 0, 10}, {1, 0.5f, 10}}, Case{{-5 * t * 16 / 9, -5 * t, 5}, {0, 0, 5}}}) {
    const glm::vec3 v = c->worldToViewportPoint(k.world);
    EXPECT_NEAR(v.x, k.viewport.x, 1e-4) << k.world.x << " " << k.world.y << " " << k.world.z;
    EXPECT_NEAR(v.y, k.viewport.y, 1e-4);
    // z is the depth along the view axis, not the straight-line distance: the point 5.77 up and 10
    // ahead gives 10, not 11.5.
    EXPECT_NEAR(v.z, k.viewport.z, 1e-4);
  }
  EXPECT_LT(c->worldToViewportPoint({0, 0, -3}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, FollowsTheCameraPoseAndRoundTrips) {
  Camera* c = camera({5, 2, -3}, {20, 90, 0});  // looking along +x, tilted down
  const glm::vec3 ahead = c->transform().position() + c->transform().forward() * 7.0f;
  const glm::vec3 v = c->worldToViewportPoint(ahead);
  EXPECT_NEAR(v.x, 0.5f, 1e-4);
  EXPECT_NEAR(v.y, 0.5f, 1e-4);
  EXPECT_NEAR(v.z, 7, 1e-4);
  for (glm::vec3 p : {glm::vec3(9, 1, -2), glm::vec3(12, -4, 1)}) {
    // The way back works only because the viewport point keeps its depth in z; x and y alone would
    // give a ray.
    const glm::vec3 back = c->viewportToWorldPoint(c->worldToViewportPoint(p));
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3);
  }
}

TEST_F(CameraTest, ViewportRectAndScreenSize) {
  Camera* c = camera({0, 0, 0}, {0, 0, 0});
  c->setRect({0.5f, 0, 0.5f, 0.5f});  // the lower right quarter
  EXPECT_FLOAT_EQ(c->aspect(), 16.0f / 9.0f);
  glm::vec3 s = c->worldToScreenPoint({0, 0, 10});
  // The centre of the rectangle on a 1280 x 720 screen: 0.75 * 1280 = 960 and 0.25 * 720 = 180,
  // with y counted up from the bottom.
  EXPECT_NEAR(s.x, 960, 1e-2);
  EXPECT_NEAR(s.y, 180, 1e-2);
  // Viewport coordinates are relative to the camera's own rectangle, so 960 maps back to 0.5 and
  // not 0.75.
  EXPECT_NEAR(c->screenToViewportPoint(s).x, 0.5f, 1e-5);
  engine.ui().setScreenSize(800, 800);  // a resized window
  EXPECT_FLOAT_EQ(c->aspect(), 1.0f);
  s = c->worldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(s.x, 600, 1e-2);
  EXPECT_NEAR(s.y, 200, 1e-2);
}

TEST_F(CameraTest, OrthographicAndRenderTarget) {
  Camera* c = camera({0, 30, 0}, {90, 0, 0});  // straight down, +z toward the top of the picture
  c->setOrthographic(true);
  c->setOrthographicSize(10);
  c->setTargetTexture(Texture::renderTarget("map", 256, 256));
  // The aspect follows the square target texture instead of the 16:9 screen.
  EXPECT_FLOAT_EQ(c->aspect(), 1.0f);
  const glm::vec3 v = c->worldToViewportPoint({5, 0, 10});
  // The orthographic size is half the view height, so 5 of 10 units to the right gives 0.5 + 0.25
  // = 0.75, and 10 units up reaches the top edge.
  EXPECT_NEAR(v.x, 0.75f, 1e-4);
  EXPECT_NEAR(v.y, 1.0f, 1e-4);
  EXPECT_NEAR(v.z, 30, 1e-4);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheDeepestFullScreenOne) {
  Camera* low = camera({0, 0, 0}, {0, 0, 0});
  Camera* high = camera({0, 0, 0}, {0, 0, 0});
  high->setDepth(3);
  Camera* corner = camera({0, 0, 0}, {0, 0, 0});
  corner->setDepth(9);
  // Has the greatest depth, but a partial rectangle keeps it from being chosen as the main camera.
  corner->setRect({0.7f, 0.7f, 0.3f, 0.3f});
  EXPECT_EQ(Camera::main(engine), high);
  // The tag outranks depth: this camera wins although high has depth 3.
  low->gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(engine), low);
  engine.destroy(&low->gameObject());
  engine.runFrame(0.01);
  EXPECT_EQ(Camera::main(engine), high);
  // The two left are high and corner; a partial rectangle still counts as active.
  EXPECT_EQ(RenderWorld::of(engine).activeCameras().size(), 2u);
}

}  // namespace
}  // namespace fm
