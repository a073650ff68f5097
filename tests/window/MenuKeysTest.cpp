// Keys on the real offroad scene's overlays, sent as SDL events: a key presses only what the mouse
// could press at that moment, Escape pauses, resumes and leaves result screens alone, and the arrow
// keys move a visible focus over the topmost overlay's buttons.
#include <SDL.h>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/Content.h"
#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm::test {
namespace {

class MenuKeysTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = [](Engine& e) {
      registerContent(e);
      e.settings().setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
      e.settings().setInt(SettingsKeys::allsounds, 1);
      constants::currentlevel = 3;
      constants::scenetoload = OverlayNames::kOffroadScene;
      e.loadScene(OverlayNames::kOffroadScene);
    };
    WindowTest::SetUp();
    if (!engine) return;
    runFrames(2);
  }
  void TearDown() override {
    WindowTest::TearDown();
    constants::resetToProgramStart();
  }

  // A key going down and up, as one tap.
  static void tap(SDL_Scancode code) {
    SDL_Event e{};
    e.key.keysym.scancode = code;
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // A left click in the middle of the element named `name`.
  void clickOn(const char* name) {
    const glm::ivec4 box = elementBox(*engine, name);
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = (box.x + box.z) / 2;
    e.button.y = (box.y + box.w) / 2;
    e.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
  }
  std::size_t count(const char* tag) const { return engine->countWithTag(tag); }
  // Runs frames until `seconds` of real time (the loading steps' clock) have passed.
  void realSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60 + 0.5)); }
  void showFailOverlay() {
    // What the level timer's end does, without waiting for the loading steps.
    GameManager::instance->DisableHudMenu();
    engine->audio().setListenerVolume(0);
    engine->instantiate(OverlayNames::LevelFailMenuResource);
    runFrames(1);
  }
};

TEST_F(MenuKeysTest, EnterTwiceOnTheLevelClearScreenLoadsOnlyTheNextLevel) {
  engine->instantiate(OverlayNames::LevelClearMenuResource);
  runFrames(1);
  tap(SDL_SCANCODE_RETURN);
  tap(SDL_SCANCODE_RETURN);
  runFrames(1);
  // The first Enter pressed Next; the loading overlay then lay over it.
  EXPECT_EQ(constants::currentlevel, 4);
  EXPECT_EQ(count(OverlayNames::LoadingTag), 1u);
}

TEST_F(MenuKeysTest, EnterAfterMainMenuDoesNotGoOnToTheNextLevel) {
  engine->instantiate(OverlayNames::LevelClearMenuResource);
  runFrames(1);
  clickOn("MainMenu");
  runFrames(1);
  tap(SDL_SCANCODE_RETURN);
  runFrames(1);
  EXPECT_EQ(constants::currentlevel, 3);
  EXPECT_EQ(constants::scenetoload, OverlayNames::kMenuScene);
}

TEST_F(MenuKeysTest, EscapePausesOnceResumesOnThePauseOverlayAndResumeLeavesNothingBehind) {
  tap(SDL_SCANCODE_ESCAPE);
  runFrames(1);
  tap(SDL_SCANCODE_ESCAPE);  // the pause button lies under the loading overlay now
  runFrames(1);
  EXPECT_EQ(count(OverlayNames::LoadingTag), 1u);
  realSeconds(4.1);
  EXPECT_EQ(count(OverlayNames::LoadingTag), 0u);
  ASSERT_EQ(count(OverlayNames::PauseMenuTag), 1u);
  tap(SDL_SCANCODE_ESCAPE);
  runFrames(1);
  EXPECT_EQ(count(OverlayNames::PauseMenuTag), 0u);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), 1);
  realSeconds(4.1);  // no second pause overlay on its way
  EXPECT_EQ(count(OverlayNames::PauseMenuTag), 0u);
  EXPECT_EQ(count(OverlayNames::LoadingTag), 0u);
}

TEST_F(MenuKeysTest, EscapeOnTheFailOverlayDoesNothing) {
  showFailOverlay();
  const float timeScale = engine->time().timeScale();
  tap(SDL_SCANCODE_ESCAPE);
  runFrames(1);
  EXPECT_EQ(count(OverlayNames::LoadingTag), 0u);
  EXPECT_EQ(count(OverlayNames::PauseMenuTag), 0u);
  EXPECT_EQ(count(OverlayNames::FailMenuTag), 1u);
  EXPECT_FLOAT_EQ(engine->time().timeScale(), timeScale);
  EXPECT_FLOAT_EQ(engine->audio().listenerVolume(), 0);
  EXPECT_FALSE(engine->findByName("HudMenu")->activeSelf());
}

TEST_F(MenuKeysTest, ArrowsMoveAVisibleFocusAndEnterPressesIt) {
  showFailOverlay();
  // While the fail overlay is up the arrows drive nothing: they move the focus.
  tap(SDL_SCANCODE_DOWN);  // the first move shows the focus on the way forward, Restart
  runFrames(1);
  Selectable* focus = engine->ui().focused();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->gameObject().name(), "Restart");
  tap(SDL_SCANCODE_DOWN);
  runFrames(1);
  focus = engine->ui().focused();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->gameObject().name(), "Menu");
  // A white frame just outside the focused button, on its left edge's middle.
  const glm::ivec4 box = elementBox(*engine, "Menu");
  const Picture p = capture();
  EXPECT_EQ(p.at(box.x - 3, (box.y + box.w) / 2), glm::ivec3(255, 255, 255));
  tap(SDL_SCANCODE_RETURN);
  runFrames(1);
  EXPECT_EQ(constants::scenetoload, OverlayNames::kMenuScene);
  EXPECT_EQ(count(OverlayNames::LoadingTag), 1u);
  // The loading overlay has no buttons: nothing is in focus and nothing is framed.
  EXPECT_EQ(engine->ui().focused(), nullptr);
}

}  // namespace
}  // namespace fm::test
