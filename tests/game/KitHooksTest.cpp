// The kit button addition: a button named with "Brake" holds constants::reverse while pressed.
#include "vehicle/KitHooks.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/constants.h"

namespace fm {
namespace {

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
  for (const Case& c : {Case{"Brake", true}, Case{"HandBrakeButton", true}, Case{"brake", false},
                        Case{"Throttle", false}, Case{"Left", false}}) {
    KitButton* b = button(c.name);
    ASSERT_TRUE(engine.ui().press(*b));
    EXPECT_EQ(constants::reverse, c.reverses) << c.name;
    EXPECT_TRUE(engine.ui().release(*b));
    EXPECT_FALSE(constants::reverse) << c.name;
    engine.destroy(&b->gameObject());
    engine.runFrame(0.02);
  }
  EXPECT_EQ(KitSettings::of(engine).buttonHooks().size(), 1u);
}

TEST_F(KitHooksTest, BrakeDisabledWhileHeldLeavesReverseSetUntilTheNextRelease) {
  KitButton* brake = button("Brake");
  ASSERT_TRUE(engine.ui().press(*brake));
  brake->setEnabled(false);
  EXPECT_TRUE(constants::reverse);
  brake->setEnabled(true);
  ASSERT_TRUE(engine.ui().press(*brake));
  ASSERT_TRUE(engine.ui().release(*brake));
  EXPECT_FALSE(constants::reverse);
}

}  // namespace
}  // namespace fm
