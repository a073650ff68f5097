// The menu scene with the keyboard alone, sent as SDL events: the arrows move a visible focus over
// the topmost overlay's buttons, Enter presses it, Escape is Back where the overlay has one, and the
// digits pick a level; from the main menu to an offroad level without the mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "WindowTestSupport.h"
#include "content/Content.h"
#include "menus/OverlayNames.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm::test {
namespace {

class MenuSceneKeysTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = [](Engine& e) {
      registerContent(e);
      e.settings().setInt(SettingsKeys::privacy, 1);  // the notice was accepted at an earlier launch
      e.loadScene(OverlayNames::kMenuScene);
    };
    WindowTest::SetUp();
    if (!engine) return;
    runFrames(2);
  }
  void TearDown() override {
    WindowTest::TearDown();
    constants::resetToProgramStart();
  }
  void tap(SDL_Scancode code) {
    SDL_Event e{};
    e.key.keysym.scancode = code;
    e.type = SDL_KEYDOWN;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    runFrames(1);
  }
  std::string focusedName() {
    Selectable* s = engine->ui().focused();
    return s ? s->gameObject().name() : "";
  }
  // Taps `key` until the focus is on `name` (at most 8 taps); true when it got there.
  bool focusOn(const std::string& name, SDL_Scancode key) {
    for (int k = 0; k < 8 && focusedName() != name; ++k) tap(key);
    return focusedName() == name;
  }
  std::string topOverlay() {
    std::string top;
    for (GameObject* o : engine->objects())
      if (!o->parent() && !o->destroyed() && o->templateName().rfind("Menu/", 0) == 0) top = o->tag();
    return top;
  }
};

TEST_F(MenuSceneKeysTest, TheKeyboardAloneGoesFromTheMainMenuIntoAnOffroadLevel) {
  // Escape does nothing where there is no Back (the main menu has none).
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(topOverlay(), "MainMenu");
  // The first arrow shows the focus on the way forward, Play; the arrows go round the screen.
  tap(SDL_SCANCODE_DOWN);
  EXPECT_EQ(focusedName(), "Play");
  ASSERT_TRUE(focusOn("MoreGames", SDL_SCANCODE_RIGHT)) << "focus stopped on " << focusedName();
  ASSERT_TRUE(focusOn("RewardedAd", SDL_SCANCODE_UP)) << "focus stopped on " << focusedName();
  ASSERT_TRUE(focusOn("Exit", SDL_SCANCODE_LEFT)) << "focus stopped on " << focusedName();
  ASSERT_TRUE(focusOn("Allsounds", SDL_SCANCODE_DOWN)) << "focus stopped on " << focusedName();
  tap(SDL_SCANCODE_DOWN);  // the lowest row: the focus stays
  EXPECT_EQ(focusedName(), "Allsounds");
  ASSERT_TRUE(focusOn("Play", SDL_SCANCODE_RIGHT)) << "focus stopped on " << focusedName();
  // The focus shows as a white frame just outside the button.
  const glm::ivec4 box = elementBox(*engine, "Play");
  EXPECT_EQ(capture().at(box.x - 3, (box.y + box.w) / 2), glm::ivec3(255, 255, 255));
  tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(topOverlay(), "ModeMenu");
  // Escape is Back, and back again.
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(topOverlay(), "MainMenu");
  tap(SDL_SCANCODE_RETURN);  // Play is the way forward even without a focus
  ASSERT_EQ(topOverlay(), "ModeMenu");
  ASSERT_TRUE(focusOn("OffroadMode", SDL_SCANCODE_RIGHT)) << "focus stopped on " << focusedName();
  tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(topOverlay(), "PlayerSelection");
  // No focus on this overlay yet: Enter is its way forward, Next.
  tap(SDL_SCANCODE_RETURN);
  ASSERT_EQ(topOverlay(), OverlayNames::LevelSelectionTag);
  tap(SDL_SCANCODE_1);
  EXPECT_EQ(constants::currentlevel, 1);
  EXPECT_EQ(constants::scenetoload, OverlayNames::kOffroadScene);
}

}  // namespace
}  // namespace fm::test
