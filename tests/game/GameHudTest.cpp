// The driving HUD as both gameplay scenes build it: in the chase view the guide arrow over the
// rickshaw is on screen with no image of the HUD over it, and the pieces of the top row (timer,
// meter, pickup indicator, corner map and the corner buttons) each have their own place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {
namespace {

// Loads a gameplay scene from the registered content, runs it for one second and checks where the
// HUD's pieces lie on the canvas. SetUp fills the shared constants and the mode setting before the
// load; the tests then compare rectangles with the arrow's projected position or with one another.
// SceneCase keeps a scene number with the mode it is played in.
struct SceneCase {
  const char* name;
  int scene;
  int mode;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const SceneCase& c, std::ostream* out) {
  *out << c.name;
}

class GameHudTest : public ::testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override {
    // These values are global, so what an earlier test left would otherwise reach this scene.
    constants::resetToProgramStart();
    registerContent(engine);
    // Mode, level and scene number are set before loadScene so that code run by the load finds
    // them.
    engine.settings().setInt(SettingsKeys::Mode, GetParam().mode);
    constants::currentlevel = 1;
    constants::scenetoload = GetParam().scene;
    engine.loadScene(GetParam().scene);
    // A second for the chase camera to settle behind the rickshaw.
    for (int n = 0; n < 60; ++n) engine.runFrame(1.0 / 60);
  }
  void TearDown() override { constants::resetToProgramStart(); }

  // A root absent from the scene is passed over, not reported.
  bool underHud(const GameObject& o) const {
    for (const char* root : {"HUD", "PauseButton"})
      if (GameObject* r = engine.findByName(root); r && o.transform().isChildOf(r->transform())) return true;
    return false;
  }
  // A missing object fails the test but yields an empty rectangle, so the caller can go on to the
  // next name. An object that exists must have a RectTransform.
  UiRect rectOf(const char* name) const {
    GameObject* o = engine.findByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<RectTransform>()->rect() : UiRect{};
  }

  Engine engine;
};

TEST_P(GameHudTest, GuideArrowShowsClearOfTheHudInTheChaseView) {
  GameObject* camera = engine.findWithTag("MainCamera");
  GameObject* arrow = engine.findByName("Arrow");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(arrow, nullptr);
  const glm::vec3 screen = camera->getComponent<Camera>()->worldToScreenPoint(arrow->transform().position());
  // A point behind the camera can still project to plausible x and y, so depth is checked before
  // they are used.
  ASSERT_GT(screen.z, 0) << "in front of the camera";
  const glm::vec2 point = engine.ui().screenToCanvas(glm::vec2(screen));
  // The screen's far corner, converted, gives the canvas size in the same units as the rectangles.
  const glm::vec2 canvas = engine.ui().screenToCanvas(glm::vec2(engine.ui().screenSize()));
  ASSERT_TRUE((UiRect{{0, 0}, canvas}.contains(point))) << point.x << ", " << point.y;
  for (GameObject* o : engine.objects()) {
    const auto* image = o->getComponent<Image>();
    if (!image || !image->enabled() || image->color().a < 0.05f || !o->activeInHierarchy() || !underHud(*o))
      continue;
    const UiRect r = o->getComponent<RectTransform>()->rect();
    // A layer as large as the canvas would contain the arrow wherever it was; a full-width but
    // shorter bar is still tested.
    if (r.size.x >= canvas.x && r.size.y >= canvas.y) continue;  // full-screen layers
    EXPECT_FALSE(r.contains(point)) << o->name() << " hides the arrow at " << point.x << ", " << point.y;
  }
}

TEST_P(GameHudTest, TopRowPiecesDoNotOverlap) {
  const std::vector<const char*> pieces{"TimerText",  "ParkingMeter",     "pickupimage", "ZoomOutPanel",
                                        "allsounds", "ChangeCameraView", "Pause"};
  std::vector<UiRect> rects;
  for (const char* name : pieces) rects.push_back(rectOf(name));
  // Starting b after a tests each pair once: 21 pairs for seven pieces.
  for (std::size_t a = 0; a < rects.size(); ++a)
    for (std::size_t b = a + 1; b < rects.size(); ++b) {
      // Being clear on one axis is enough, and touching edges pass: x spans 0 to 100 and 100 to
      // 150 count as apart.
      const bool apart = rects[a].max().x <= rects[b].min.x || rects[b].max().x <= rects[a].min.x ||
                         rects[a].max().y <= rects[b].min.y || rects[b].max().y <= rects[a].min.y;
      EXPECT_TRUE(apart) << pieces[a] << " and " << pieces[b];
    }
}

// The lambda ends the test names in Offroad or City, where GoogleTest would otherwise use an
// index.
INSTANTIATE_TEST_SUITE_P(Scenes, GameHudTest,
                         ::testing::Values(SceneCase{"Offroad", 2, SettingsKeys::kOffroadMode},
                                           SceneCase{"City", 1, SettingsKeys::kCityMode}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fm
