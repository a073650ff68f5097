/*
 * Saves the chosen mode and swaps this overlay for the next one, with the garage display switched
 * to match. Each handler creates the new overlay before it destroys this one. The garage is
 * optional: without it the menus still change.
 */
#include "menus/modeselection.h"

#include "menus/ButtonSound.h"
#include "menus/OverlayNames.h"
#include "menus/vehiclesenabler.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"

namespace fm {

namespace {

constexpr const char* kWho = "modeselection";

// Returns null, after a warning, when the scene has no display, so callers must test the result.
vehiclesenabler* garage(Engine& engine) {
  vehiclesenabler* g = vehiclesenabler::instance.get();
  if (!g) engine.log().warning("MENU: modeselection: no garage display (vehiclesenabler) in this scene");
  return g;
}

}  // namespace

void modeselection::describe(FieldList& fields) const { fields.add("buttonsound", buttonsound); }

void modeselection::start() {
  // Undoes a slowed clock, such as the tenth speed levelclearmenu::MainMenu() leaves behind.
  engine().setTimeScale(1);
  buttonsound = engine().findWithTag("btnsound");
}

void modeselection::CityMode() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  // Saved before the vehicle selection is created, since that overlay chooses its ownership keys
  // by this mode.
  engine().settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  engine().instantiate(OverlayNames::PlayerSelectionResource);
  if (vehiclesenabler* g = garage(engine())) g->enableRickshaw();
  OverlayNames::destroyOverlay(engine(), OverlayNames::ModeMenuTag);
}

void modeselection::OffroadMode() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  engine().settings().setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
  engine().instantiate(OverlayNames::PlayerSelection2Resource);
  if (vehiclesenabler* g = garage(engine())) g->enableQingchi();
  OverlayNames::destroyOverlay(engine(), OverlayNames::ModeMenuTag);
}

void modeselection::Back() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  vehiclesenabler* g = garage(engine());
  if (g) g->DisableAll();
  engine().instantiate(OverlayNames::MainMenuResource);
  if (g) g->enableMainMenu();
  OverlayNames::destroyOverlay(engine(), OverlayNames::ModeMenuTag);
}

}  // namespace fm
