// The main menu overlay "Menu/MainMenu" (tag "MainMenu"): music and sound sliders, the mute toggle,
// the money, the privacy notice, the store links, Exit, and Play, the way to the mode selection.
//
// Its object's child 0 is the menu content; `privacypolicy` is the notice panel. Both are active when
// the overlay is created and start() hides one: the notice until "privacy" is 1, the content while
// the notice shows.
//
// The music level is the menu music's linear volume; the sound level goes to the mixer parameter
// "vSound" as level * 80 - 80 dB, so 1 is 0 dB and 0 is silence. The mute toggle is the listener's
// volume, over both. Setting a slider in start() to a stored value that differs from its scene value
// runs its handler, which is how a stored sound level reaches the mixer at launch.
//
// The store links are settings ("rateuslink", "moregameslink"); an empty one means the default
// below. Only http and https links open.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace fm {

class AudioMixer;
class Button;
class Slider;
class Text;

class MainMenu : public Component {
 public:
  static constexpr const char* kDefaultStoreLink = "https://play.google.com/store/apps/details?id=com.faremeter.game";
  static constexpr const char* kDefaultMakerLink = "https://play.google.com/store/apps/dev?id=faremeter";

  Handle<Slider> Musicslider;
  Handle<Slider> soundslider;
  // Replaced when the component starts by the object tagged "menusound" (an audio source).
  Handle<GameObject> menusound;
  Handle<Button> allsounds;
  Handle<Text> scoretext;
  AudioMixer* audiomixer = nullptr;  // the mixer "Sound"; lives as long as the engine's audio
  Handle<GameObject> privacypolicy;
  std::string soundon;   // toggle sprite while sound is on
  std::string soundoff;  // toggle sprite while sound is off

  void Play();
  void Music();
  void Sound();
  void Allsounds();
  void soundbutton();
  void Accept();
  void RateUS();
  void MoreGames();
  void RewardedAd();
  void ShowBanner();
  void showinterstitial();
  void Exit();

  void start() override;
  void describe(FieldList& fields) const override;

 private:
  void setToggleImage(bool soundOn);
  void writeScore();
  void openStoredLink(const char* key, const char* fallback);

  Handle<GameObject> buttonsound;
};

}  // namespace fm
