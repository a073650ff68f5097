// Every input device ends up as presses of the game's own on-screen controls.
#include <SDL.h>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace fm::test {
namespace {

// Synthetic SDL key, finger, mouse and gamepad events go in, and the tests check which on-screen
// control is held or clicked, or how the tilt and the focus change. Set-up loads no scene but
// builds one canvas with four hold buttons and a pause button, so their positions are known. An
// event waits in SDL's queue until a frame runs, so a test pushes its events, calls runFrames and
// only then reads the result. Holds are read through the kit map, clicks through the pauses
// counter or a list local to the test.
class SdlInputTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = nullptr;
    WindowTest::SetUp();
    if (!engine) return;
    GameObject* root = engine->createObject("Controls");
    root->addComponent<RectTransform>()->stretchToParent();
    root->addComponent<Canvas>();
    // Left to right along the bottom, 200 x 200 canvas units each.
    float x = 0;
    // x grows before each use, so the left edges are 250, 500, 750 and 1000, with 50 units between
    // neighbours.
    for (const char* name : {"Left", "Right", "Brake", "Throttle"})
      kit[name] = control<KitButton>(root, name, x += 250);
    pause = control<Button>(root, "Pause", 1060, 500);
    pause->onClick().addListener([this] { ++pauses; });
    runFrames(1);
  }
  template <class T>
  T* control(GameObject* root, const char* name, float x, float y = 20) {
    GameObject* o = engine->createObject(name, root);
    auto* r = o->addComponent<RectTransform>();
    // Anchors and pivot at the lower left make x and y the control's lower left corner, with y
    // growing upward. Pause at (1060, 500) therefore covers 1060..1260 by 500..700.
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setAnchoredPosition({x, y});
    r->setSizeDelta({200, 200});
    o->addComponent<Image>();
    return o->addComponent<T>();
  }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // A finger at window fractions (0,0 top left).
  void finger(SDL_FingerID id, Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // Keyed by object name. Indexing with a name that set-up did not build inserts a null pointer,
  // so use only those four names.
  std::map<std::string, KitButton*> kit;
  Button* pause = nullptr;
  int pauses = 0;
};

TEST_F(SdlInputTest, KeysHoldTheKitButtons) {
  struct Case {
    SDL_Scancode key;
    const char* button;
  };
  for (const Case& c :
       {Case{SDL_SCANCODE_W, "Throttle"}, Case{SDL_SCANCODE_UP, "Throttle"}, Case{SDL_SCANCODE_S, "Brake"},
        Case{SDL_SCANCODE_DOWN, "Brake"}, Case{SDL_SCANCODE_A, "Left"}, Case{SDL_SCANCODE_LEFT, "Left"},
        Case{SDL_SCANCODE_D, "Right"}, Case{SDL_SCANCODE_RIGHT, "Right"}}) {
    // Each key is released again before the next case, since two cases in a row share a button and
    // the second must start from a released one.
    key(c.key, true);
    runFrames(1);
    EXPECT_TRUE(kit[c.button]->held()) << c.button;
    key(c.key, false);
    runFrames(1);
    EXPECT_FALSE(kit[c.button]->held()) << c.button;
  }
}

TEST_F(SdlInputTest, TwoKeysOnOneButtonReleaseItWhenBothAreUp) {
  key(SDL_SCANCODE_W, true);
  key(SDL_SCANCODE_UP, true);
  runFrames(1);
  key(SDL_SCANCODE_W, false);
  runFrames(1);
  EXPECT_TRUE(kit["Throttle"]->held());
  key(SDL_SCANCODE_UP, false);
  runFrames(1);
  EXPECT_FALSE(kit["Throttle"]->held());
}

TEST_F(SdlInputTest, AHiddenButtonIsPressedOnceItShowsWhileTheKeyIsHeld) {
  kit["Brake"]->gameObject().setActive(false);
  key(SDL_SCANCODE_S, true);
  runFrames(1);
  EXPECT_FALSE(kit["Brake"]->held());
  // No new key event is pushed here: the press from the earlier frame must still count when the
  // button appears.
  kit["Brake"]->gameObject().setActive(true);
  runFrames(1);
  EXPECT_TRUE(kit["Brake"]->held());
}

TEST_F(SdlInputTest, EscapeClicksThePauseButton) {
  key(SDL_SCANCODE_ESCAPE, true);
  key(SDL_SCANCODE_ESCAPE, false);
  runFrames(1);
  EXPECT_EQ(pauses, 1);
}

TEST_F(SdlInputTest, DigitsPickLevelsAndEnterGoesForward) {
  GameObject* root = pause->gameObject().parent();
  std::vector<std::string> clicks;
  // The first += gives 20, so the buttons start at 20, 230 and 440, each 200 high with a gap of
  // 10. They span x 0..200, and Left begins at 250.
  float y = -190;  // one above the other at the left edge, clear of the kit's buttons
  for (const char* name : {"Level3", "Level10", "Next"})
    control<Button>(root, name, 0, y += 210)->onClick().addListener([&clicks, name] { clicks.push_back(name); });
  // Digit 0 stands for level 10. All three taps are queued before a single frame, so the list also
  // checks that their order is kept.
  for (SDL_Scancode code : {SDL_SCANCODE_3, SDL_SCANCODE_0, SDL_SCANCODE_RETURN}) {
    key(code, true);
    key(code, false);
  }
  runFrames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Level3", "Level10", "Next"}));
}

TEST_F(SdlInputTest, TwoFingersHoldThrottleAndSteerAtOnce) {
  // Inside Throttle (1000..1200) and in Left's middle, on 1280 x 720.
  finger(1, SDL_FINGERDOWN, 1040.0f / 1280, 1 - 120.0f / 720);
  // Window fractions run downward while canvas y runs upward, hence the 1 - ...: 120 is the middle
  // of a button spanning 20..220, and 350 the middle of Left's 250..450.
  finger(2, SDL_FINGERDOWN, 350.0f / 1280, 1 - 120.0f / 720);
  runFrames(1);
  EXPECT_TRUE(kit["Throttle"]->held());
  EXPECT_TRUE(kit["Left"]->held());
  finger(2, SDL_FINGERUP, 350.0f / 1280, 1 - 120.0f / 720);
  runFrames(1);
  EXPECT_TRUE(kit["Throttle"]->held());
  EXPECT_FALSE(kit["Left"]->held());
}

TEST_F(SdlInputTest, MouseIsOnePointer) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 1160;
  // Canvas height 600 is the middle of Pause (500..700); SDL counts from the top, so the event's y
  // is 120.
  e.button.y = 720 - 600;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  runFrames(1);
  EXPECT_EQ(pauses, 1);
}

TEST_F(SdlInputTest, SteeringKeysTiltWhileTiltSteeringIsOn) {
  KitSettings& settings = KitSettings::of(*engine);
  settings.setTiltSteering(true);
  kit["Left"]->gameObject().setActive(false);
  kit["Right"]->gameObject().setActive(false);
  key(SDL_SCANCODE_D, true);
  runFrames(1);
  EXPECT_FLOAT_EQ(settings.tilt(), 1);
  // D goes up and A goes down within the same frame, so the tilt must swing from 1 straight to -1.
  key(SDL_SCANCODE_D, false);
  key(SDL_SCANCODE_A, true);
  runFrames(1);
  EXPECT_FLOAT_EQ(settings.tilt(), -1);
  key(SDL_SCANCODE_A, false);
  runFrames(1);
  EXPECT_FLOAT_EQ(settings.tilt(), 0);
}

TEST_F(SdlInputTest, OnAMenuKeysAndGamepadMoveTheFocusPressItAndGoBack) {
  // A menu over the whole screen: the kit's buttons lie under it, so arrows and A / B work the menu.
  GameObject* menu = engine->createObject("Menu");
  menu->addComponent<RectTransform>()->stretchToParent();
  // The higher sort order puts this canvas over the one holding the kit's buttons.
  menu->addComponent<Canvas>()->setSortOrder(10);
  GameObject* dim = engine->createObject("Dim", menu);
  dim->addComponent<RectTransform>()->stretchToParent();
  dim->addComponent<Image>();
  std::vector<std::string> clicks;
  for (auto [name, y] : {std::pair{"Play", 400.0f}, std::pair{"Back", 150.0f}})
    control<Button>(menu, name, 540, y)->onClick().addListener([&clicks, name = std::string(name)] {
      clicks.push_back(name);
    });
  auto pad = [](SDL_GameControllerButton button) {
    SDL_Event e{};
    e.cbutton.button = static_cast<Uint8>(button);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    SDL_PushEvent(&e);
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
  };
  key(SDL_SCANCODE_UP, true);  // shows the focus on the first button: Play
  key(SDL_SCANCODE_UP, false);
  runFrames(1);
  EXPECT_FALSE(kit["Throttle"]->held());
  key(SDL_SCANCODE_RETURN, true);
  key(SDL_SCANCODE_RETURN, false);
  pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  pad(SDL_CONTROLLER_BUTTON_A);
  pad(SDL_CONTROLLER_BUTTON_B);
  key(SDL_SCANCODE_ESCAPE, true);
  key(SDL_SCANCODE_ESCAPE, false);
  runFrames(1);
  // Enter gives Play. The D-pad then moves the focus down to Back, which A presses, and B and
  // Escape each click Back again. Pause stays at 0 because the menu takes the Escape.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Back", "Back", "Back"}));
  EXPECT_EQ(pauses, 0);
  EXPECT_FALSE(kit["Brake"]->held());
  ASSERT_NE(engine->ui().focused(), nullptr);
  EXPECT_EQ(engine->ui().focused()->gameObject().name(), "Back");
  // A click of the mouse takes the focus away.
  SDL_Event e{};
  // x and y stay 0, the top left corner, which is outside both menu buttons: the press alone
  // clears the focus, without a release or a button under it.
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&e);
  runFrames(1);
  EXPECT_EQ(engine->ui().focused(), nullptr);
}

}  // namespace
}  // namespace fm::test
