/*
 * Runs the main menu overlay, keeping levels, mute state, consent and money in the settings store.
 * start() copies the stored values into the widgets, the menu music and the listener; the slider
 * and mute handlers go the other way, storing the player's choice and applying it at once.
 * Accept() swaps the notice for the content, and Play() replaces this overlay with the mode
 * selection. Widgets and sounds are checked before use, so a handler skips what is absent and
 * still does the rest.
 */
#include "menus/MainMenu.h"

#include <string>

#include "menus/ButtonSound.h"
#include "menus/OverlayNames.h"
#include "menus/vehiclesenabler.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace fm {

namespace {

constexpr const char* kWho = "MainMenu";

// The sound level 0..1 as the mixer's decibels: 1 is 0 dB, 0 is -80 dB (silence).
float soundLevelToDb(float level) { return level * 80 - 80; }

}  // namespace

void MainMenu::describe(FieldList& fields) const {
  fields.add("Musicslider", Musicslider);
  fields.add("soundslider", soundslider);
  fields.add("menusound", menusound);
  fields.add("allsounds", allsounds);
  fields.add("scoretext", scoretext);
  fields.add("privacypolicy", privacypolicy);
  fields.add("soundon", soundon);
  fields.add("soundoff", soundoff);
  fields.add("buttonsound", buttonsound);
}

void MainMenu::start() {
  SettingsStore& store = engine().settings();
  // The canvas is 1280 x 720 whatever the window, so the window is left as the player has it: no
  // resolution or full-screen change here (it would throw a windowed desktop player into full
  // screen, or undo their window size, every time the menu comes back).
  engine().setTimeScale(1);

  // Null when the object has no child, so both uses of the content, here and in Accept(), check it
  // first.
  GameObject* content = gameObject().child(0);
  if (store.getInt(SettingsKeys::privacy) != 0) {
    if (GameObject* notice = privacypolicy.get()) notice->setActive(false);
  } else if (content) {
    content->setActive(false);
  }

  // Has to come before the level, mute and score reads below, so that they see whatever it stores.
  SettingsKeys::applyFirstLaunchDefaults(store);

  // Looked up before the sliders are set, because a slider whose value changes there runs its
  // handler, and Music() needs this object to set the volume.
  menusound = engine().findWithTag("menusound");
  if (AudioSource* music = menusound ? menusound->getComponent<AudioSource>() : nullptr)
    music->setVolume(store.getFloat(SettingsKeys::Music));
  else
    engine().log().warning("MENU: MainMenu: no menu music (object tagged \"menusound\")");

  // The mute state doubles as the listener volume: 0 is silent and 1 is full.
  engine().audio().setListenerVolume(static_cast<float>(store.getInt(SettingsKeys::allsounds)));
  writeScore();
  buttonsound = engine().findWithTag("btnsound");

  if (Slider* music = Musicslider.get()) music->setValue(store.getFloat(SettingsKeys::Music));
  if (Slider* sound = soundslider.get()) sound->setValue(store.getFloat(SettingsKeys::Sound));
  setToggleImage(store.getInt(SettingsKeys::allsounds) != 0);
  engine().ads().showBanner();
}

void MainMenu::Play() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  engine().instantiate(OverlayNames::ModeSelectionResource);
  // A scene without the garage display costs only a warning; the mode selection has already been
  // created and this menu still closes.
  if (vehiclesenabler* garage = vehiclesenabler::instance.get()) {
    garage->EnableCamera();
    garage->disablemainmenu();
  } else {
    engine().log().warning("MENU: MainMenu: no garage display (vehiclesenabler) in this scene");
  }
  // Comes last because the overlay destroyed here is the one that carries this component.
  OverlayNames::destroyOverlay(engine(), OverlayNames::MainMenuTag);
}

void MainMenu::Music() {
  SettingsStore& store = engine().settings();
  if (Slider* slider = Musicslider.get()) store.setFloat(SettingsKeys::Music, slider->value());
  // The volume is read back from the store rather than the slider, so the stored level still
  // applies when there is no slider.
  if (AudioSource* music = menusound ? menusound->getComponent<AudioSource>() : nullptr)
    music->setVolume(store.getFloat(SettingsKeys::Music));
  store.setInt(SettingsKeys::Musicchecked, 1);
}

void MainMenu::Sound() {
  SettingsStore& store = engine().settings();
  if (Slider* slider = soundslider.get()) store.setFloat(SettingsKeys::Sound, slider->value());
  // A mixer set on the component wins; otherwise it is looked up on each call and not kept, so
  // audiomixer stays null.
  AudioMixer* mixer = audiomixer ? audiomixer : engine().audio().findMixer("Sound");
  // Turns the linear level into decibels before the mixer sees it: a stored 0.5 becomes 0.5 * 80 -
  // 80 = -40 dB.
  if (mixer) mixer->setFloat("vSound", soundLevelToDb(store.getFloat(SettingsKeys::Sound)));
  store.setInt(SettingsKeys::Soundchecked, 1);
}

// Mutes through the listener alone and leaves the stored Music and Sound levels untouched, so
// unmuting brings back the same balance. The listener, the stored state and the sprite change
// together and must stay in step, since start() rebuilds the other two from the stored state.
void MainMenu::Allsounds() {
  SettingsStore& store = engine().settings();
  const int state = store.getInt(SettingsKeys::allsounds);
  if (state == 1) {
    engine().audio().setListenerVolume(0);
    store.setInt(SettingsKeys::allsounds, 0);
    setToggleImage(false);
  } else if (state == 0) {
    engine().audio().setListenerVolume(1);
    store.setInt(SettingsKeys::allsounds, 1);
    setToggleImage(true);
  }
  // Any other stored value is not a state the toggle knows; it leaves it alone.
}

void MainMenu::soundbutton() { playButtonSound(engine(), buttonsound.get(), kWho); }

void MainMenu::Accept() {
  // start() tests this value, so once it is stored the next menu shows its content straight away.
  engine().settings().setInt(SettingsKeys::privacy, 1);
  if (GameObject* content = gameObject().child(0)) content->setActive(true);
  if (GameObject* notice = privacypolicy.get()) notice->setActive(false);
}

void MainMenu::RateUS() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  openStoredLink(SettingsKeys::rateuslink, kDefaultStoreLink);
}

void MainMenu::MoreGames() {
  playButtonSound(engine(), buttonsound.get(), kWho);
  openStoredLink(SettingsKeys::moregameslink, kDefaultMakerLink);
}

void MainMenu::RewardedAd() {
  engine().ads().showInterstitial();
  writeScore();
}

void MainMenu::ShowBanner() { engine().ads().showBanner(); }

void MainMenu::showinterstitial() { engine().ads().showInterstitial(); }

void MainMenu::Exit() {
  // Quitting ends the run after this frame; commit now as well, so that nothing the player chose is
  // lost should the platform end the process without a last frame.
  engine().settings().commit();
  engine().system().quit();
}

void MainMenu::setToggleImage(bool soundOn) {
  // The Image sits on the same object as the toggle button; without either one the sprite change
  // is skipped.
  Image* image = allsounds ? allsounds->getComponent<Image>() : nullptr;
  if (image) image->setSprite(soundOn ? soundon : soundoff);
}

// Shows the score as stored at the moment of the call, so it has to be called again after the
// amount changes.
void MainMenu::writeScore() {
  if (Text* text = scoretext.get())
    text->setText("$ " + std::to_string(engine().settings().getInt(SettingsKeys::score)));
}

// The fallback is used only when the stored text is empty; a stored link that is malformed is
// passed on as it stands.
void MainMenu::openStoredLink(const char* key, const char* fallback) {
  std::string link = engine().settings().getString(key);
  if (link.empty()) link = fallback;
  engine().system().openUrl(link);
}

}  // namespace fm
