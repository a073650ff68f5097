#include "menus/submenu.h"

#include <memory>
#include <string>

#include "menus/LoadingSteps.h"
#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "missions/spawner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

namespace {

// Time scale while the pause overlay is on its way or up.
constexpr float kPausedTimeScale = 0.1f;

// The time scale Pause found, for Resume to bring back: the pause button and the pause overlay
// carry separate submenus, so it is kept once per engine. The city's fare panel holds the game at
// 0 until OK, and resuming at 1 would let the next pickup run behind it.
struct PausedFrom : Service {
  float timeScale = 1;

  static PausedFrom& of(Engine& engine) {
    if (auto* p = engine.service<PausedFrom>()) return *p;
    return engine.addService(std::make_unique<PausedFrom>());
  }
};

}  // namespace

void submenu::registerNames(NameTable& names) {
  names.sequence("pausewithads", [this] { return pausewithads(); });
  names.sequence("loading", [this] { return loading(); });
}

void submenu::Pause() {
  // A second press while the pause is under way must not record the pause's own slow motion.
  if (const float found = engine().time().timeScale(); found != kPausedTimeScale)
    PausedFrom::of(engine()).timeScale = found;
  engine().audio().setListenerVolume(0);
  engine().setTimeScale(kPausedTimeScale);
  startSequence("pausewithads");
  setHudShown(false);
}

void submenu::Resume() {
  OverlayNames::destroyOverlay(engine(), OverlayNames::PauseMenuTag);
  const int allsounds = engine().settings().getInt(SettingsKeys::allsounds);
  engine().log().info(std::to_string(allsounds));
  engine().audio().setListenerVolume(static_cast<float>(allsounds));
  PausedFrom& pausedFrom = PausedFrom::of(engine());
  engine().setTimeScale(pausedFrom.timeScale);
  pausedFrom.timeScale = 1;
  setHudShown(true);
}

void submenu::Restart() {
  // Restart the play scene this overlay is over, however it was entered: one loaded straight away
  // (a replayed bug report) was never asked for through the menus, and would restart into the menu.
  const int playing = engine().sceneIndex();
  if (playing == OverlayNames::kCityScene || playing == OverlayNames::kOffroadScene)
    constants::scenetoload = playing;
  startSequence("loading");
}

void submenu::Menu() {
  engine().setTimeScale(1);
  constants::scenetoload = OverlayNames::kMenuScene;
  startSequence("loading");
  engine().ads().hideBanner();
}

void submenu::Destroyloading() {
  OverlayNames::destroyOverlay(engine(), OverlayNames::LoadingTag);
}

Sequence submenu::pausewithads() {
  co_await showThroughLoading(engine(), OverlayNames::PauseMenuResource, LoadingClock::Real);
}

Sequence submenu::loading() {
  engine().instantiate(OverlayNames::LoadingResource);
  co_await waitRealSeconds(kLoadingBeforeAd);
  if (!engine().loadScene(constants::scenetoload)) {
    // Nothing is built under that index (the engine has logged it): take the loading overlay away
    // again so that the pause or fail overlay under it can still be used.
    OverlayNames::destroyOverlay(engine(), OverlayNames::LoadingTag);
    co_return;
  }
  engine().ads().showInterstitial();
  co_await waitRealSeconds(kLoadingAfterAd);
  // Reached only when the new scene has not replaced this one yet.
  OverlayNames::destroyOverlay(engine(), OverlayNames::FailMenuTag);
  OverlayNames::destroyOverlay(engine(), OverlayNames::PauseMenuTag);
}

void submenu::setHudShown(bool shown) {
  if (engine().settings().getInt(SettingsKeys::Mode) == SettingsKeys::kCityMode) {
    spawner* city = spawner::instance.get();
    if (!city) {
      engine().log().warning("MENU: submenu: no city director (spawner) in this scene to " +
                             std::string(shown ? "show" : "hide") + " the HUD in city mode");
      return;
    }
    if (shown)
      city->EnableHudMenu();
    else
      city->DisableHudMenu();
    return;
  }
  GameManager* director = GameManager::instance.get();
  if (!director) {
    engine().log().warning("MENU: submenu: no offroad director (GameManager) in this scene to " +
                           std::string(shown ? "show" : "hide") + " the HUD");
    return;
  }
  if (shown)
    director->EnableHudMenu();
  else
    director->DisableHudMenu();
}

}  // namespace fm
