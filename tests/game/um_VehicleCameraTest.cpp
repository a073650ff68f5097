// The orbit camera: rigid placement behind the vehicle plus the orbit, the height clamp, view
// changes, the double tap, target changes and the two cases without a usable view; and the switch
// between the chase and orbit cameras.
#include "vehicle/um_VehicleCamera.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/services/InputAxes.h"
#include "state/constants.h"
#include "vehicle/CameraViews.h"
#include "vehicle/OrbitSwitch.h"
#include "vehicle/SmooothFollow.h"
#include "vehicle/disablesmoothfollow.h"

namespace fm {
namespace {

class um_VehicleCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    vehicle = engine.createObject("vehicle");
    vehicle->transform().setPosition({10, 2, 20});
    vehicle->transform().setEulerAngles({0, 90, 0});  // facing +x
    vehicle->addComponent<CameraViews>()->CamViews = {
        {6, 3, 1, 2, {0, 0, 0}}, {12, 6, 0, 0, {10, 20, 0}}, {8, 9, 0, 0, {0, 0, 0}}};
    camera = engine.createObject("camera");
    pivot = engine.createObject("pivot", camera);
    orbit = camera->addComponent<um_VehicleCamera>();
    orbit->target = vehicle;
    orbit->pivot = pivot;
    orbit->MaxHeight = 12;
  }
  void TearDown() override { constants::resetToProgramStart(); }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  void axis(const char* name, float v) { engine.input().setAxis(name, v); }

  Engine engine;
  GameObject *vehicle, *camera, *pivot;
  um_VehicleCamera* orbit;
};

TEST_F(um_VehicleCameraTest, StartsAtTheFirstViewRigidlyBehindTheVehicleAndOrbitsWithTheAxes) {
  frames(1);
  EXPECT_EQ(orbit->distance, 6);
  EXPECT_EQ(orbit->height, 3);
  EXPECT_EQ(orbit->rotationDamping, 1);
  EXPECT_EQ(orbit->_viewCounter, 1);
  EXPECT_EQ(orbit->tempheight, 3);
  const glm::vec3 p = camera->transform().position();
  EXPECT_NEAR(p.x, 4, 1e-4);  // 6 m behind a vehicle facing +x
  EXPECT_NEAR(p.y, 5, 1e-4);
  EXPECT_NEAR(p.z, 20, 1e-4);
  // The vehicle turns: the camera is behind it again in the same frame.
  vehicle->transform().setEulerAngles({0, 0, 0});
  frames(1);
  EXPECT_NEAR(camera->transform().position().z, 14, 1e-4);
  EXPECT_NEAR(deltaAngle(camera->transform().eulerAngles().y, 0), 0, 1e-3);
  axis("Horizontal1", 0.5f);
  frames(60);  // 1.5 degrees a frame
  axis("Horizontal1", 0);
  EXPECT_NEAR(orbit->tempRotation, 90, 1e-3);
  EXPECT_NEAR(camera->transform().position().x, 4, 1e-3);
  EXPECT_NEAR(camera->transform().position().z, 20, 1e-3);
}

TEST_F(um_VehicleCameraTest, HeightStaysBetweenTheViewsHeightAndMaxHeightAndANewViewBoundsTheNextDrag) {
  frames(1);
  axis("Vertical1", 1);
  frames(30);
  EXPECT_EQ(orbit->tempheight, 12);
  axis("Vertical1", -1);
  frames(30);
  EXPECT_EQ(orbit->tempheight, 3);
  axis("Vertical1", 0);
  orbit->ChangeCameraView();  // view 1: height 6
  EXPECT_EQ(orbit->height, 6);
  EXPECT_LT(glm::length(pivot->transform().eulerAngles() - glm::vec3(10, 20, 0)), 1e-3f);
  frames(3);
  EXPECT_EQ(orbit->tempheight, 3);  // until the next drag
  EXPECT_NEAR(camera->transform().position().y, 2 + 3, 1e-4);
  axis("Vertical1", -0.1f);
  frames(1);
  EXPECT_EQ(orbit->tempheight, 6);
}

TEST_F(um_VehicleCameraTest, TwoTapsWithinHalfASecondResetAndTheThirdStartsANewCount) {
  frames(1);
  struct Case {
    double gapSeconds;
    bool resets;
  };
  for (const Case& c : {Case{0.1, true}, Case{0.45, true}, Case{0.6, false}, Case{1.0, false}}) {
    SCOPED_TRACE(c.gapSeconds);
    frames(90);  // any count from before has run out
    orbit->tempRotation = 40;
    orbit->tempheight = 8;
    orbit->ResetPosition();
    frames(static_cast<int>(c.gapSeconds * 60 + 0.5));
    orbit->ResetPosition();
    EXPECT_EQ(orbit->tempRotation == 0, c.resets);
    EXPECT_EQ(orbit->tempheight == 3, c.resets);
  }
  frames(90);
  orbit->ResetPosition();
  orbit->ResetPosition();  // reset
  orbit->tempRotation = 40;
  orbit->ResetPosition();  // a first tap again
  EXPECT_EQ(orbit->tempRotation, 40);
  // While the game is paused at a tenth of the speed the tap timer runs ten times slower.
  frames(90);
  engine.setTimeScale(0.1f);
  orbit->ResetPosition();
  frames(120);  // 2 s of real time, 0.2 s of game time
  orbit->ResetPosition();
  EXPECT_EQ(orbit->tempRotation, 0);
}

TEST_F(um_VehicleCameraTest, ViewsCycleAndTheCasesWithoutAUsableViewLeaveTheCameraAsItIs) {
  frames(1);
  orbit->ChangeCameraView();
  orbit->ChangeCameraView();
  EXPECT_EQ(orbit->height, 9);
  EXPECT_EQ(orbit->_viewCounter, 0);
  orbit->ChangeCameraView();
  EXPECT_EQ(orbit->height, 3);
  // A vehicle with one view: each change re-applies it.
  GameObject* single = engine.createObject("single");
  single->addComponent<CameraViews>()->CamViews = {{5, 2, 0, 0, {0, 0, 0}}};
  orbit->tempRotation = 25;
  orbit->changeTarget(single);  // the counter (1) is past its one view: it starts again at view 0
  EXPECT_EQ(orbit->distance, 5);
  EXPECT_EQ(orbit->_viewCounter, 0);
  orbit->ChangeCameraView();
  EXPECT_EQ(orbit->distance, 5);
  EXPECT_EQ(orbit->tempRotation, 25);  // the orbit is kept across targets
  // Without CameraViews (or with an empty list) nothing changes; a null target is ignored.
  GameObject* bare = engine.createObject("bare");
  GameObject* empty = engine.createObject("empty");
  empty->addComponent<CameraViews>();
  for (GameObject* t : {bare, empty}) {
    orbit->changeTarget(t);
    orbit->ChangeCameraView();
    EXPECT_EQ(orbit->distance, 5);
    EXPECT_EQ(orbit->height, 2);
  }
  orbit->changeTarget(nullptr);
  EXPECT_EQ(orbit->target.get(), empty);
}

TEST_F(um_VehicleCameraTest, ViewButtonGoesChaseNearFarHighChaseAndBoardingTakesTheFixedView) {
  vehicle->setTag("Player");
  auto* chase = camera->addComponent<SmooothFollow>();
  auto* fixedView = camera->addComponent<disablesmoothfollow>();
  fixedView->setEnabled(false);
  fixedView->target = vehicle;
  orbit->setEnabled(false);
  GameObject* drag = engine.createObject("drag");
  auto* views = camera->addComponent<OrbitSwitch>();
  views->chase = chase;
  views->orbit = orbit;
  views->dragArea = drag;
  frames(1);
  EXPECT_FALSE(drag->activeSelf());
  std::vector<float> heights;
  for (int press = 0; press < 4; ++press) {
    views->ChangeCameraView();
    frames(1);
    heights.push_back(orbit->enabled() ? orbit->height : -1);
    EXPECT_EQ(chase->enabled(), !orbit->enabled());
    EXPECT_EQ(drag->activeSelf(), orbit->enabled());
  }
  EXPECT_EQ(heights, (std::vector<float>{3, 6, 9, -1}));
  views->ChangeCameraView();
  frames(1);
  EXPECT_EQ(orbit->height, 3);  // back in at the first view
  constants::triggerenter = true;
  frames(2);
  EXPECT_FALSE(orbit->enabled());
  EXPECT_TRUE(fixedView->enabled());
  views->ChangeCameraView();  // ignored while the fixed view holds the camera
  frames(1);
  EXPECT_TRUE(fixedView->enabled());
  constants::triggerenter = false;
  frames(3);
  EXPECT_TRUE(orbit->enabled());
  EXPECT_FALSE(chase->enabled());
}

}  // namespace
}  // namespace fm
