/*
 * Runs the level clear overlay: a sequence counts the reward up on a label while three handlers
 * leave for another scene. Next() and MainMenu() put the target scene in constants::scenetoload
 * and let loading() bring up the loading overlay, the ad and then the scene. Restart() loads
 * directly and takes this overlay away itself.
 */
#include "menus/levelclearmenu.h"

#include <string>

#include "menus/LoadingSteps.h"
#include "menus/OverlayNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

namespace {

// The overlay is up at a tenth of normal speed, and each button leaves it so.
constexpr float kResultTimeScale = 0.1f;
// The fare counts up by this much per frame.
constexpr int kCountStep = 5;
// Scaled seconds between two count steps: in effect the next frame.
constexpr double kCountWait = 0.0001;

// Searches depth first and returns the first match, or null. A match deep inside an earlier child
// therefore wins over a later direct child, and root itself is not tested.
GameObject* findNamedDescendant(GameObject& root, std::string_view name) {
  for (int k = 0; k < root.childCount(); ++k) {
    GameObject* child = root.child(k);
    if (!child) continue;
    if (child->name() == name) return child;
    if (GameObject* found = findNamedDescendant(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void levelclearmenu::registerNames(NameTable& names) {
  names.sequence("counter", [this] { return counter(); });
  names.sequence("loading", [this] { return loading(); });
}

void levelclearmenu::describe(FieldList& fields) const {
  fields.add("scoretext", scoretext);
  fields.add("coins", coins);
  fields.add("i", i);
}

void levelclearmenu::awake() {
  // In the create step, so that the last level's overlay never shows Next for a frame.
  if (constants::currentlevel >= kLastLevel)
    if (GameObject* next = findNamedDescendant(gameObject(), "Next")) next->setActive(false);
}

void levelclearmenu::start() {
  if (GameObject* tagged = engine().findWithTag("coins")) coins = tagged->getComponent<AudioSource>();
  if (!coins)
    engine().log().warning("MENU: levelclearmenu: no audio source tagged \"coins\"; the count runs silent");
  startSequence("counter");
}

Sequence levelclearmenu::counter() {
  for (;;) {
    // The target is read again on each pass. With a stored reward of 100 it is 300, which the
    // count reaches after 60 steps of 5.
    if (i >= SettingsKeys::addSaturated(engine().settings().getInt(SettingsKeys::reward), 200)) {
      if (AudioSource* c = coins.get()) c->stop();
      co_return;
    }
    i = SettingsKeys::addSaturated(i, kCountStep);
    // At a time scale of 0.1 this lasts 0.001 s of real time, less than a usual frame.
    co_await waitSeconds(kCountWait);
    if (Text* t = scoretext.get())
      t->setText("Reward $" + std::to_string(i));
    else
      engine().log().warning("MENU: levelclearmenu: scoretext is not set");
    if (AudioSource* c = coins.get())
      if (!c->isPlaying()) c->play();
  }
}

void levelclearmenu::Next() {
  if (constants::currentlevel >= kLastLevel) {
    engine().log().warning("MENU: levelclearmenu: Next after level " +
                           std::to_string(constants::currentlevel) + ", the last one; nothing to load");
    return;
  }
  engine().setTimeScale(kResultTimeScale);
  // loading() reads scenetoload only after its two waits, so the values set below are in place by
  // then.
  startSequence("loading");
  constants::scenetoload = OverlayNames::kOffroadScene;
  constants::currentlevel = constants::currentlevel + 1;
}

void levelclearmenu::Restart() {
  engine().log().info("restart");
  engine().setTimeScale(kResultTimeScale);
  constants::scenetoload = OverlayNames::kOffroadScene;
  engine().loadScene(OverlayNames::kOffroadScene);
  OverlayNames::destroyOverlay(engine(), OverlayNames::LevelClearMenuTag);
}

void levelclearmenu::MainMenu() {
  engine().setTimeScale(kResultTimeScale);
  constants::scenetoload = OverlayNames::kMenuScene;
  startSequence("loading");
  engine().ads().hideBanner();
}

Sequence levelclearmenu::loading() {
  engine().instantiate(OverlayNames::LoadingResource);
  // Real time, because at a tenth of normal speed a scaled wait would last ten times as long.
  co_await waitRealSeconds(kLoadingBeforeAd);
  engine().ads().showInterstitial();
  co_await waitRealSeconds(kLoadingAfterAd);
  if (!engine().loadScene(constants::scenetoload))
    OverlayNames::destroyOverlay(engine(), OverlayNames::LoadingTag);  // the engine logged why
}

}  // namespace fm
