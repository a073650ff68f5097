// The garage display: the camera's glide to the selected variant and the drag turn rates.
#include "menus/vehiclesenabler.h"

#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"
#include "state/constants.h"

namespace fm {
namespace {

class VehiclesenablerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    garage = engine.createObject("vehiclesenabler")->addComponent<vehiclesenabler>();
    for (bool city : {true, false}) {
      GameObject* set = engine.createObject(city ? "rickshawmenu" : "qingchimenu");
      for (int k = 0; k < 3; ++k) {
        GameObject* model = engine.createObject("variant" + std::to_string(k), set);
        model->transform().setLocalPosition({k * 4.0f, 0, 0});
        GameObject* point = engine.createObject("point");
        point->transform().setPosition({k * 4.0f + (city ? 0 : 1), 2, 5});
        GameObject* look = engine.createObject("look");
        look->transform().setPosition({k * 4.0f, 1, 0});
        (city ? garage->points : garage->otherpoints).push_back(point);
        (city ? garage->lookatpoints : garage->otherlookatpoints).push_back(look);
      }
      set->setActive(false);
      (city ? garage->rickshawmenu : garage->qingchimenu) = set;
    }
    cam = engine.createObject("cam");
    cam->setActive(false);
    garage->cam = cam;
    garage->menucamera = engine.createObject("menucamera");
    garage->mainmenurickshaw = engine.createObject("mainmenurickshaw");
  }
  void TearDown() override { constants::resetToProgramStart(); }

  // Turn of the selected city model about its local Z since the test began, in degrees.
  float turnedDegrees(int variant) const {
    const glm::quat q = garage->rickshawmenu->child(variant)->transform().localRotation();
    const float angle = glm::degrees(glm::angle(q));
    return glm::axis(q).z < 0 ? -angle : angle;
  }

  Engine engine;
  vehiclesenabler* garage;
  GameObject* cam;
};

TEST_F(VehiclesenablerTest, TheCameraClosesTwiceTheFrameTimeOfTheWayEachFrameAndAimsAtOnce) {
  garage->enableRickshaw();
  EXPECT_TRUE(cam->activeSelf());
  cam->transform().setPosition({0, 2, 15});  // 10 m behind point 0
  constexpr double kDt = 0.05;
  engine.runFrame(kDt);
  // One frame closes 2 * 0.05 = a tenth of the remaining 10 m.
  EXPECT_NEAR(cam->transform().position().z, 14, 1e-4);
  const glm::vec3 toLook = glm::normalize(glm::vec3(0, 1, 0) - cam->transform().position());
  EXPECT_NEAR(glm::dot(cam->transform().forward(), toLook), 1, 1e-5);

  // A new selection: the camera eases to variant 2's point over the following frames.
  constants::currentplayer = 2;
  for (int k = 0; k < 100; ++k) engine.runFrame(kDt);
  EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(8, 2, 5)), 0, 1e-2);

  // The offroad set has its own points; a selection past the list leaves the camera still.
  garage->enableQingchi();
  EXPECT_FALSE(garage->rickshawmenu->activeSelf());
  for (int k = 0; k < 200; ++k) engine.runFrame(kDt);
  EXPECT_NEAR(cam->transform().position().x, 9, 1e-2);
  constants::currentplayer = 7;
  engine.runFrame(kDt);
  EXPECT_NEAR(cam->transform().position().x, 9, 1e-2);
}

TEST_F(VehiclesenablerTest, ADragTurnsTheSelectedModelAtARateSetByThePointersPosition) {
  struct Case {
    float x;
    float degreesPerSecond;
  };
  // Begun at x = 500: right of it 0.1 deg/s per pixel, elsewhere (the start itself too) -0.3.
  const Case cases[] = {{600, 60}, {400, -120}, {500, -150}};
  garage->enableRickshaw();
  constants::currentplayer = 1;
  constexpr double kDt = 0.1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    garage->rickshawmenu->child(1)->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    engine.runFrame(kDt);
    engine.ui().pointerMove(0, {500, 300});
    garage->BeganDrag();
    engine.ui().pointerMove(0, {c.x, 300});
    garage->RotatePlayer();
    EXPECT_NEAR(turnedDegrees(1) / kDt, c.degreesPerSecond, 1e-2);
    EXPECT_NEAR(turnedDegrees(0), 0, 1e-4);  // only the selected model turns
  }
}

TEST_F(VehiclesenablerTest, TheGarageStatesSwitchCamerasAndSets) {
  garage->EnableCamera();
  garage->disablemainmenu();
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_FALSE(garage->menucamera->activeSelf());
  EXPECT_FALSE(garage->mainmenurickshaw->activeSelf());
  garage->enableRickshaw();
  garage->enableQingchi();
  garage->enableRickshaw();
  EXPECT_TRUE(garage->rickshawmenu->activeSelf());
  EXPECT_FALSE(garage->qingchimenu->activeSelf());
  garage->DisableAll();
  garage->enableMainMenu();
  for (GameObject* o : {garage->rickshawmenu.get(), garage->qingchimenu.get(), cam})
    EXPECT_FALSE(o->activeSelf()) << o->name();
  EXPECT_TRUE(garage->menucamera->activeSelf());
  EXPECT_TRUE(garage->mainmenurickshaw->activeSelf());
}

}  // namespace
}  // namespace fm
