// The city director: one per city scene, running an endless chain of timed deliveries. On the first
// frame (and whenever constants::getlocations is cleared) it draws a pickup point, places the
// passenger there (two on pickup indexes 1, 3, 5 and 7) and starts the pickup leg timer of
// constants::pickuptime; once the mission controller has set constants::ispicked it places the
// paired drop point and starts the drop leg timer of constants::droptime. It keeps the damage bar
// (constants::damage, 10 at start, shown over 10) and fails the run when the bar is empty or a
// leg timer runs out.
//
// The mission controller, the passengers and the pause menu reach it through spawner::instance
// (null once the scene is gone). Its operations are virtual so that tests can count the calls.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace fm {

class AudioSource;
class Image;
class Text;

class spawner : public Component {
 public:
  // The director of the city scene being played; null when there is none.
  static inline Handle<spawner> instance;

  // --- scene references and values, in the game's declaration order ---
  std::vector<Handle<GameObject>> pickuppoints;  // pose of the passengers; local Euler angles align the vehicle
  std::vector<Handle<GameObject>> Droppoints;    // drop point paired with each pickup point
  std::vector<MaterialPtr> pickupmaterial;       // passenger clothes; indexes 0..6 are drawn
  Template person1;                              // first passenger, tagged "person1"
  Template person2;                              // companion passenger, tagged "pickup2"
  Template dropoint;                             // the drop zone, tagged "droppoint"
  Handle<AudioSource> music;
  std::vector<TexturePtr> Rickshawmaterials;  // body texture by constants::currentplayer
  Handle<Text> TimerText;                     // found by tag "timertext" at start
  Handle<Image> damage;                       // found by tag "damagebar" at start
  Handle<GameObject> player;                  // found by tag "Player" at start
  Handle<GameObject> hudmenu;                 // found by tag "HudMenu" at start
  Handle<Image> pickupimage;                  // found by tag "pickupimage" at start
  int randpickup = 0;                         // current pickup point (and drop point, time limits)
  int randmaterail = 0;                       // pickupmaterial index for the next passenger, 0..6
  bool oncedroppoint = false;                 // a drop point may be created
  int totalpoints = 0;                        // pickup points - 1
  bool once = false;                          // the damage failure has not happened yet
  bool oncepickup = false;                    // a new pickup point may be drawn

  // --- operations ---
  virtual void getpickuppoint();
  virtual void Startpickup();
  virtual void Dropoint();
  // Vehicle's local Euler angles := the pickup / drop point's, yaw - 90.
  virtual void Rotateplayerpickup();
  virtual void Rotateplayerdrop();
  virtual void EnableHudMenu();
  virtual void DisableHudMenu();
  virtual void Enablepickupimage();
  virtual void Disablepickupimage();
  // The leg timer: counts `delay` seconds of scaled time down on TimerText, then fails the run.
  Sequence TimerCoco(float delay);
  // Loading overlay, interstitial, then the level fail overlay (the time scale is left alone).
  Sequence failmenu();
  void TimerCocoCall(float delay);
  void StopCoroutines();
  void enablesmoothfollow();

  // A city run ends once: the first failure (leg timer, empty damage bar, water or a cliff) claims
  // it and later ones are dropped, so a run never stacks a second fail overlay. True for the first.
  bool claimRunEnd();
  bool runEnded() const { return runEnded_; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

  // Pickup indexes the ten-entry time tables can serve.
  static constexpr int kTimeTableSize = 10;
  // Materials drawn for passengers: indexes 0 to 6.
  static constexpr int kPassengerMaterials = 7;

 private:
  GameObject* point(const std::vector<Handle<GameObject>>& points, const char* what) const;
  void dress(GameObject& passenger, const char* who);

  float timerDelay_ = 0;
  bool runEnded_ = false;
  bool warnedNoPoints_ = false;
};

}  // namespace fm
