// The game's kit hooks: a button named with "Brake" holds constants::reverse while pressed, the
// impact damage step, and the vehicle sounds' routing through "VehicleSounds"; and the two input
// components on top of the kit, inputcontrols and changecontrols.
#include "vehicle/KitHooks.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/constants.h"
#include "vehicle/changecontrols.h"
#include "vehicle/inputcontrols.h"

namespace fm {
namespace {

// The constants are static and outlive each test's Engine, so they are reset both before and after
// a test. Without that, a reverse flag or damage value left by one test would change the next.
class KitHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    installKitHooks(KitSettings::of(engine));
    installKitHooks(KitSettings::of(engine));  // once is enough
    canvas = engine.createObject("HUD");
    canvas->addComponent<RectTransform>()->stretchToParent();
    canvas->addComponent<Canvas>();
  }
  void TearDown() override { constants::resetToProgramStart(); }
  // Makes a kit button under the HUD canvas. The object's name is what matters to the tests,
  // because the brake hook decides by it. SetUp must have made the canvas first.
  KitButton* button(const char* name) {
    GameObject* o = engine.createObject(name, canvas);
    o->addComponent<RectTransform>()->setSizeDelta({100, 100});
    return o->addComponent<KitButton>();
  }

  Engine engine;
  GameObject* canvas;
};

TEST_F(KitHooksTest, OnlyNamesContainingBrakeHoldReverse) {
  struct Case {
    const char* name;
    bool reverses;
  };
  // The match is a case-sensitive substring search: "HandBrakeButton" counts although Brake stands
  // in the middle, while "brake" does not.
  for (const Case& c : {Case{"Brake", true}, Case{"HandBrakeButton", true}, Case{"brake", false},
                        Case{"Throttle", false}, Case{"Left", false}}) {
    KitButton* b = button(c.name);
    ASSERT_TRUE(engine.ui().press(*b));
    EXPECT_EQ(constants::reverse, c.reverses) << c.name;
    EXPECT_TRUE(engine.ui().release(*b));
    EXPECT_FALSE(constants::reverse) << c.name;
    // Each case removes its button and runs a frame, so the next one starts without it.
    engine.destroy(&b->gameObject());
    engine.runFrame(0.02);
  }
  // SetUp installs the hooks twice, so a count of one shows that the second call added nothing.
  EXPECT_EQ(KitSettings::of(engine).buttonHooks().size(), 1u);
}

TEST_F(KitHooksTest, BrakeDisabledWhileHeldLeavesReverseSetUntilTheNextRelease) {
  KitButton* brake = button("Brake");
  ASSERT_TRUE(engine.ui().press(*brake));
  // Disabling a held button does not count as a release, so the flag stays true.
  brake->setEnabled(false);
  EXPECT_TRUE(constants::reverse);
  brake->setEnabled(true);
  // The flag is still true before this press, so only the release that follows can clear it.
  ASSERT_TRUE(engine.ui().press(*brake));
  ASSERT_TRUE(engine.ui().release(*brake));
  EXPECT_FALSE(constants::reverse);
}

TEST_F(KitHooksTest, ImpactDamageIsTwentyTimesTheStepPerDeformablePartAndNoneWithoutParts) {
  for (int parts : {3, 0}) {
    // Each case gets its own world, but the damage value is shared between worlds and has to be
    // put back to 10.
    Engine world;
    constants::damage = 10;
    installKitHooks(KitSettings::of(world));
    GameObject* ground = world.createObject("Ground");
    ground->addComponent<BoxCollider>()->setSize({60, 1, 60});
    // The ground box is 1 high, so centring it at -0.5 puts its top at y = 0. The wall, 3 high and
    // centred at 1.5, stands on it.
    ground->transform().setPosition({0, -0.5f, 0});
    GameObject* wall = world.createObject("Wall");
    wall->addComponent<BoxCollider>()->setSize({8, 3, 0.5f});
    wall->transform().setPosition({0, 1.5f, 6});
    GameObject* car = VehicleBuilder::build(world, VehicleTuning::autoRickshaw(), {0, 0.05f, 0});
    auto* controller = car->getComponent<VehicleController>();
    for (int p = 0; p < parts; ++p) controller->deformableParts.emplace_back(world.createObject("part", car));
    // Half a second of frames lets the car settle from its 0.05 start height before it is given
    // speed. The 100 frames after that are 2 seconds, ample at 9 units per second to reach the
    // wall about 6 ahead.
    for (int f = 0; f < 25; ++f) world.runFrame(0.02);
    car->getComponent<Rigidbody>()->setVelocity({0, 0, 9});
    for (int f = 0; f < 100; ++f) world.runFrame(0.02);
    EXPECT_EQ(controller->damagingImpacts(), 1) << parts << " parts";
    // With a 0.02 step each part costs 20 x 0.02 = 0.4, so three parts take 1.2 and leave 8.8.
    // Without parts the impact is still counted but the damage value stays at 10.
    EXPECT_NEAR(constants::damage, parts == 3 ? 10 - 1.2f : 10, 1e-4f) << parts << " parts";
  }
}

TEST_F(KitHooksTest, EveryVehicleSoundPlaysThroughTheVehicleSoundsGroup) {
  AudioMixer& mixer = engine.audio().createMixer("Sound");
  AudioMixerGroup& vehicles = mixer.addGroup("VehicleSounds");
  GameObject* car = VehicleBuilder::build(engine, VehicleTuning::autoRickshaw());
  engine.runFrame(0.02);
  auto* controller = car->getComponent<VehicleController>();
  for (AudioSource* s : {controller->engineSound(), controller->gearSound(), controller->crashSound(),
                         controller->skidSound(), controller->brakeSound(), controller->windSound()}) {
    ASSERT_NE(s, nullptr);
    // Addresses are compared, so a different group with the same name would not pass.
    EXPECT_EQ(s->outputAudioMixerGroup(), &vehicles) << s->gameObject().name();
  }
}

TEST_F(KitHooksTest, ReverseHandlersSetAndClearTheFlagWhateverItHeld) {
  auto* input = engine.createObject("Controls")->addComponent<inputcontrols>();
  // Each handler is called twice in a row: one that toggled the flag would leave the wrong value
  // after the second call.
  input->Reversepressed();
  input->Reversepressed();
  EXPECT_TRUE(constants::reverse);
  input->Reverseunpressed();
  EXPECT_FALSE(constants::reverse);
  input->Reverseunpressed();
  EXPECT_FALSE(constants::reverse);
}

TEST_F(KitHooksTest, SteeringModeAlternatesAndAfterASceneLoadWithTiltOnTheFirstPressKeepsIt) {
  KitSettings& kit = KitSettings::of(engine);
  kit.setSteeringWheel(true);
  engine.registerScene(1, [](Engine& e) { e.createObject("HUD")->addComponent<changecontrols>(); });
  engine.loadScene(1);
  engine.runFrame(0.02);
  auto* button = engine.findComponent<changecontrols>();
  // The counter picks the branch: at 0 a press turns tilt on and moves it to 1, at 1 a press turns
  // tilt off and moves it back to 0.
  button->changeControls();
  EXPECT_TRUE(kit.tiltSteering());
  EXPECT_FALSE(kit.steeringWheel());
  EXPECT_EQ(button->counter, 1);
  button->changeControls();
  EXPECT_FALSE(kit.tiltSteering());
  EXPECT_EQ(button->counter, 0);
  button->changeControls();
  EXPECT_TRUE(kit.tiltSteering());
  // The kit's flags outlive the scene; the counter starts again.
  engine.loadScene(1);
  engine.runFrame(0.02);
  // The component belongs to the scene, so it must be looked up again after the reload.
  button = engine.findComponent<changecontrols>();
  EXPECT_EQ(button->counter, 0);
  EXPECT_TRUE(kit.tiltSteering());
  // The new counter is 0 while tilt is already on, so this press sets tilt to the value it has and
  // seems to do nothing. The next press turns it off.
  button->changeControls();
  EXPECT_TRUE(kit.tiltSteering());
  button->changeControls();
  EXPECT_FALSE(kit.tiltSteering());
  // The first press switched the steering wheel off, and leaving tilt does not bring it back.
  EXPECT_FALSE(kit.steeringWheel());
}

}  // namespace
}  // namespace fm
