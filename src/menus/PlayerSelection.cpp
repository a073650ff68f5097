/*
 * Runs the vehicle shop screen. The selected index in constants::currentplayer is the state the
 * handlers share: start brings it into range, Right and Left step and save it, and checkunlocking
 * then redraws the lock, buy button and price from the settings store. Buy changes the store first
 * and refreshes the screen afterwards. Next and Back leave by bringing up what follows and then
 * destroying this overlay by its tag.
 */
#include "menus/PlayerSelection.h"

#include <algorithm>
#include <string>

#include "menus/ButtonSound.h"
#include "menus/OverlayNames.h"
#include "menus/vehiclesenabler.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

namespace {

constexpr const char* kWho = "PlayerSelection";

// An unset handle is ignored, and setActive is called only when the state really changes.
void setShown(const Handle<GameObject>& o, bool shown) {
  if (GameObject* g = o.get(); g && g->activeSelf() != shown) g->setActive(shown);
}

}  // namespace

void PlayerSelection::registerNames(NameTable& names) {
  // Next starts the sequence by this string, so the two spellings must stay the same.
  names.sequence("loading", [this] { return loading(); });
}

void PlayerSelection::describe(FieldList& fields) const {
  fields.add("players", players);
  fields.add("cam", cam);
  fields.add("lockimage", lockimage);
  fields.add("buy", buy);
  fields.add("playerprice", playerprice);
  fields.add("buytext", buytext);
  fields.add("scoretext", scoretext);
  fields.add("buttonsound", buttonsound);
}

void PlayerSelection::start() {
  SettingsStore& store = engine().settings();
  const int stored = store.getInt(SettingsKeys::currentplayer);
  // The max keeps the upper bound at 0 for an empty list, because std::clamp needs a low bound no
  // greater than the high one. With 3 variants a stored 5 becomes 2.
  const int last = std::max(0, static_cast<int>(players.size()) - 1);
  constants::currentplayer = std::clamp(stored, 0, last);
  if (constants::currentplayer != stored) {
    engine().log().warning("MENU: PlayerSelection: variant " + std::to_string(stored) +
                           " is not one of this mode's; showing " + std::to_string(constants::currentplayer));
    // Saving the corrected index keeps the store and constants::currentplayer in agreement.
    store.setInt(SettingsKeys::currentplayer, constants::currentplayer);
  }
  if (players.empty()) engine().log().warning("MENU: PlayerSelection: no vehicle variants set");
  writeScore();
  // Must come before checkunlocking, which reads ownership from the store; otherwise the first
  // variant could be drawn as locked.
  SettingsKeys::ensureFirstVehicleOwned(store, mode());
  checkunlocking();
  buttonsound = engine().findWithTag("btnsound");
  cam = engine().findWithTag("MainCamera");
}

void PlayerSelection::update() {
  // Retries each frame for as long as the handle is empty, so a camera that appears after start is
  // still picked up.
  if (!cam) cam = engine().findWithTag("MainCamera");
}

void PlayerSelection::Right() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  const int count = static_cast<int>(players.size());
  // With no variants there is nothing to step through, so the saved index stays untouched.
  if (count == 0) return;
  constants::currentplayer += 1;
  // Wraps past the end: with 3 variants, index 2 steps to 3 and becomes 0.
  if (constants::currentplayer >= count) constants::currentplayer = 0;
  engine().settings().setInt(SettingsKeys::currentplayer, constants::currentplayer);
  checkunlocking();
}

void PlayerSelection::Left() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  const int count = static_cast<int>(players.size());
  if (count == 0) return;
  constants::currentplayer -= 1;
  // Wraps below the start: with 3 variants, index 0 steps to -1 and becomes 2. An empty list has
  // already returned, so this cannot yield -1.
  if (constants::currentplayer < 0) constants::currentplayer = count - 1;
  engine().settings().setInt(SettingsKeys::currentplayer, constants::currentplayer);
  checkunlocking();
}

void PlayerSelection::Buy() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  SettingsStore& store = engine().settings();
  const int cost = price();
  // Captures by reference, which is fine because it runs only inside this call. It records
  // ownership, then takes the cost from the saved money: 500 with a cost of 300 leaves 200.
  auto purchase = [&] {
    store.setInt(SettingsKeys::vehicleKey(mode(), constants::currentplayer), 1);
    store.setInt(SettingsKeys::score, store.getInt(SettingsKeys::score) - cost);
    setShown(lockimage, false);
    setShown(buy, false);
  };
  // A missing price arrives as -1 and has to be caught before the money checks. A score of 0 would
  // pass "score >= -1", and subtracting -1 would add money.
  if (cost < 0) {
    engine().log().warning("MENU: PlayerSelection: no price for variant " +
                           std::to_string(constants::currentplayer));
  } else if (mode() == SettingsKeys::kCityMode && store.getInt(SettingsKeys::score) >= cost) {
    purchase();
  } else if (mode() == SettingsKeys::kOffroadMode) {
    engine().log().info("unlock2");
    if (store.getInt(SettingsKeys::score) >= cost) {
      engine().log().info("unlock20");
      purchase();
    }
  }
  // Runs whether or not the purchase went through. It also hides the price label after a sale,
  // which purchase leaves alone.
  checkunlocking();
  writeScore();
}

void PlayerSelection::Next() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  SettingsStore& store = engine().settings();
  // A variant that is not owned stops here, after the click sound and before any state changes.
  if (!SettingsKeys::vehicleOwned(store, mode(), constants::currentplayer)) return;
  if (mode() == SettingsKeys::kCityMode) {
    if (!engine().hasScene(OverlayNames::kCityScene)) {
      // Going on would leave the player on a loading screen that never ends.
      engine().log().warning("MENU: PlayerSelection: this build has no city scene");
      return;
    }
    // Set only once the scene is known to exist, so the early return above leaves the previous
    // value in place.
    constants::scenetoload = OverlayNames::kCityScene;
    startSequence("loading");
    engine().ads().hideBanner();
    engine().loadScene(constants::scenetoload);
    // Comes last because the overlay being destroyed is the one that carries this component.
    OverlayNames::destroyOverlay(engine(), OverlayNames::PlayerSelectionTag);
  } else if (mode() == SettingsKeys::kOffroadMode) {
    constants::scenetoload = OverlayNames::kOffroadScene;
    // Offroad loads no scene yet; the level selection does that once a level is picked.
    engine().instantiate(OverlayNames::LevelSelectionResource);
    OverlayNames::destroyOverlay(engine(), OverlayNames::PlayerSelectionTag);
  }
}

void PlayerSelection::Back() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  engine().instantiate(OverlayNames::ModeSelectionResource);
  OverlayNames::destroyOverlay(engine(), OverlayNames::PlayerSelectionTag);
}

void PlayerSelection::BreagnDrag() {
  // The garage handle reads null when the scene has no garage, and the drag then does nothing.
  if (vehiclesenabler* garage = vehiclesenabler::instance.get()) garage->BeganDrag();
}

void PlayerSelection::Drag() {
  if (vehiclesenabler* garage = vehiclesenabler::instance.get()) garage->RotatePlayer();
}

void PlayerSelection::checkunlocking() {
  const SettingsStore& store = engine().settings();
  const bool owned = SettingsKeys::vehicleOwned(store, mode(), constants::currentplayer);
  const std::string key = SettingsKeys::vehicleKey(mode(), constants::currentplayer);
  if (const int value = store.getInt(key); value != 0 && value != 1)
    engine().log().warning("MENU: PlayerSelection: \"" + key + "\" holds " + std::to_string(value) +
                           ", not 1: shown as not owned, and buying it sets 1");
  setShown(buy, !owned);
  setShown(lockimage, !owned);
  setShown(buytext, !owned);
  // Each link may be missing: no label object, no child or no Text on it just leaves the price
  // unwritten.
  GameObject* label = buytext ? buytext->child(0) : nullptr;
  if (Text* text = label ? label->getComponent<Text>() : nullptr)
    text->setText(std::string("$").append(std::to_string(std::max(0, price()))));
}

// Has no waits, so the overlay and the ad are requested in one go.
Sequence PlayerSelection::loading() {
  engine().instantiate(OverlayNames::LoadingResource);
  engine().ads().showInterstitial();
  co_return;
}

int PlayerSelection::mode() const {
  // Read from the store on each call, so ownership keys and purchases follow the saved mode
  // without a cached copy.
  return engine().settings().getInt(SettingsKeys::Mode);
}

// The selected variant's price; -1 when the scene has none for it.
int PlayerSelection::price() const {
  const auto index = static_cast<std::size_t>(constants::currentplayer);
  // The sign test guards the cast above, which turns a negative index into a huge one. The price
  // list is checked on its own because its length may differ from that of players.
  if (constants::currentplayer < 0 || index >= playerprice.size()) return -1;
  return playerprice[index];
}

void PlayerSelection::writeScore() {
  if (Text* text = scoretext.get())
    text->setText("Score       $ " + std::to_string(engine().settings().getInt(SettingsKeys::score)));
}

}  // namespace fm
