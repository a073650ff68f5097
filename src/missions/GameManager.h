// The offroad level director: one per offroad scene. Plays level constants::currentlevel (1..10):
// places the passengers at the level's pickup point and the vehicle at its spawn slot when the scene
// is created, then resets the mission flags, textures the vehicle, sets the music and starts the
// level timer when it starts. Passengers, the mission controller and the pause menu reach it through
// GameManager::instance (null once the scene is gone).
//
// Per level: spawn slot 0 on levels 1, 5, 7, 10; slot 1 with arrows1 hidden on 3, 8; slot 2 with
// arrows2 hidden on 2, 4, 6, 9. Levels 1, 3, 5, 7 have a companion passenger. The level time is
// constants::leveltimer[level - 1] seconds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Template.h"
#include "platform/render/Texture.h"

namespace fm {

class AnimatorController;
class AudioSource;
class Image;
class Text;

class GameManager : public Component {
 public:
  // The director of the offroad scene being played; null when there is none.
  static inline Handle<GameManager> instance;

  // --- scene references and values, in the game's declaration order ---
  Handle<GameObject> player;
  std::vector<Handle<GameObject>> levelspickuppoint;  // level n at n - 1; pose of the passengers
  std::vector<Handle<GameObject>> levelsdroppoint;    // level n at n - 1; pose of the drop point
  std::vector<Handle<GameObject>> playerlevelpos;     // spawn slots 0, 1, 2
  Template person;                                    // first passenger, tagged "person1"
  Template person2;                                   // companion passenger, tagged "pickup2"
  std::vector<TexturePtr> playertexture;              // body texture by constants::currentplayer
  Template droppoint;                                 // the drop zone, tagged "droppoint"
  Handle<Text> TimerText;
  Handle<AudioSource> music;
  Handle<GameObject> hudmenu;              // found by tag "HudMenu" at start
  Handle<Image> pickupimage;               // found by tag "pickupimage" at start
  int rand = 0;                            // last passenger texture drawn, 0..3
  std::vector<TexturePtr> personmaterial;  // passenger textures; indexes 0..3 are drawn
  std::shared_ptr<AnimatorController> person2anim;
  Handle<GameObject> allsounds;
  int pos = 0;  // spawn slot of the level
  Handle<GameObject> arrows1;
  Handle<GameObject> arrows2;

  // --- operations ---
  void InstantiatePickup();
  void SetPlayerPos();
  // Vehicle's local Euler angles := pickup point's, yaw - 90 (boarding) / drop point's, yaw + 90.
  void Rotateplayerpickup();
  void Rotateplayerdrop();
  void InstantiateDropPoint();
  void EnableHudMenu();
  void DisableHudMenu();
  void Enablepickupimage();
  void Disablepickupimage();
  void TimerCocoCall(float delay);
  // The level timer: counts `delay` seconds of scaled time down on TimerText, then fails the level.
  Sequence TimerCoco(float delay);
  // Loading overlay, interstitial, then the level fail overlay (time scale stays 1).
  Sequence failmenu();
  void StopCoroutines();
  void enablesmoothfollow();
  void Enablearrow1();
  void Enablearrow2();

  // "MM:SS" shown by the level timer with `delay` seconds in all after `elapsed` whole seconds.
  static std::string timerText(float delay, int elapsed);

  // The level ends once: the first fail or clear claims it and later ones are dropped, so a second
  // hazard, a hazard after the drop or the timer after a hazard never stack another overlay.
  // True for the first caller of a level.
  bool claimLevelEnd();
  bool levelEnded() const { return levelEnded_; }
  // The level played, constants::currentlevel after it was checked at creation.
  int level() const { return level_; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  GameObject* levelPoint(const std::vector<Handle<GameObject>>& points, const char* what) const;
  void texturePassenger(GameObject& passenger);

  int level_ = 1;
  float timerDelay_ = 0;
  bool levelEnded_ = false;
};

}  // namespace fm
