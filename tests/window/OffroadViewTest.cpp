// The offroad scene as a person sees it at the start of level 1: sky above, ground below, the
// yellow rickshaw in the middle of the picture, the HUD timer drawn where its rectangle is and
// gone when the HUD is hidden, and the level fail overlay over everything.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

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
  // Between the timer and the sound switch, above the hills and the treetops: sky. Between the
  // pedals, at the bottom: ground.
  EXPECT_GT(p.fraction(760, 0, 980, p.height / 10, isPaleSky), 0.9);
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
  EXPECT_GT(hidden.fraction(box.x, box.y, box.z, box.w, isPaleSky), 0.8) << "sky, and a treetop or two";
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

// The model drawn where the physics has the vehicle: seen from the side, from behind and from
// ahead, the pixels the model covers (the picture with it minus the picture without it) have
// their box and middle over the projected box of the chassis collider and the wheels.
TEST_F(OffroadViewTest, RickshawModelDrawsOverItsPhysicsBody) {
  GameObject* vehicle = engine->findWithTag("Player");
  GameObject* model = engine->findWithTag("qingchimaterial");
  ASSERT_TRUE(vehicle && model);
  ASSERT_TRUE(model->getComponent<MeshRenderer>());
  engine->findComponent<SmooothFollow>()->setEnabled(false);
  RenderWorld::of(*engine).sun()->setShadows(false);  // a shadow is not the model
  // Nor is the HUD: the minimap's picture shimmers a little from frame to frame as it follows the
  // vehicle, and one stray pixel would stretch the model's box.
  GameObject* hud = engine->findByName("HUD");
  ASSERT_TRUE(hud);
  hud->setActive(false);
  // Nor the guide arrow, which glides down out of the HUD's band in these close views.
  GameObject* arrow = engine->findByName("Arrow");
  ASSERT_TRUE(arrow);
  arrow->setActive(false);
  Camera* camera = Camera::main(*engine);
  const Transform& body = vehicle->transform();
  // The physics: the chassis box and each wheel's sphere, in world space.
  std::vector<glm::vec3> corners;
  auto* chassis = vehicle->getComponent<BoxCollider>();
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 half = chassis->size() * 0.5f;
    corners.push_back(body.transformPoint(chassis->center() + half * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1)));
  }
  for (WheelCollider* w : vehicle->getComponentsInChildren<WheelCollider>())
    for (int c = 0; c < 8; ++c) {
      // A wheel: its radius round the axle, a tyre's width along it.
      const glm::vec3 half(0.1f, w->radius(), w->radius());
      corners.push_back(w->transform().position() + body.rotation() * (half * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1)));
    }
  const glm::vec3 centre = body.transformPoint({0, 1.0f, 0});
  for (const glm::vec3& offset : {body.right() * 7.0f, -body.forward() * 8.0f, body.forward() * 8.0f}) {
    camera->transform().setPosition(centre + offset + glm::vec3(0, 1.0f, 0));
    camera->transform().lookAt(centre);
    // Without, with, without again: a pixel is the model's when it differs from both pictures
    // without it, which agree with each other (what animates by itself, markers, is left out).
    model->setActive(false);
    runFrames(1);
    const Picture before = capture();
    model->setActive(true);
    runFrames(1);
    const Picture with = capture();
    model->setActive(false);
    runFrames(1);
    const Picture after = capture();
    model->setActive(true);
    const auto differs = [](glm::ivec3 a, glm::ivec3 b) { return glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec3(12))); };
    glm::ivec4 drawn(with.width, with.height, -1, -1);
    glm::dvec2 sum(0);
    long count = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (!differs(before.at(x, y), after.at(x, y)) && differs(with.at(x, y), before.at(x, y))) {
          drawn = {std::min(drawn.x, x), std::min(drawn.y, y), std::max(drawn.z, x), std::max(drawn.w, y)};
          sum += glm::dvec2(x, y);
          ++count;
        }
    ASSERT_GT(count, 2000) << "the model is not drawn";
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& c : corners) {
      const glm::vec3 s = camera->worldToScreenPoint(c);
      const glm::vec2 top(s.x, with.height - 1 - s.y);
      lo = glm::min(lo, top);
      hi = glm::max(hi, top);
    }
    const glm::vec2 middle = glm::vec2(sum / double(count));
    EXPECT_GT(middle.x, lo.x);
    EXPECT_LT(middle.x, hi.x);
    EXPECT_GT(middle.y, lo.y);
    EXPECT_LT(middle.y, hi.y);
    // The sides and the bottom where the physics has them (within a tenth of its size); only the
    // canopy may stand above the chassis box, by less than half its height.
    const glm::vec2 size = hi - lo;
    const std::string where = "drawn " + std::to_string(drawn.x) + "," + std::to_string(drawn.y) + " - " +
                              std::to_string(drawn.z) + "," + std::to_string(drawn.w) + "; physics " +
                              std::to_string(lo.x) + "," + std::to_string(lo.y) + " - " + std::to_string(hi.x) + "," +
                              std::to_string(hi.y);
    EXPECT_NEAR(drawn.x, lo.x, size.x * 0.1f) << where;
    EXPECT_NEAR(drawn.z, hi.x, size.x * 0.1f) << where;
    EXPECT_NEAR(drawn.w, hi.y, size.y * 0.1f) << where;
    EXPECT_GT(drawn.y, lo.y - size.y * 0.45f) << where;
    EXPECT_LT(drawn.y, lo.y + size.y * 0.1f) << where;
  }
}

}  // namespace
}  // namespace fm::test
