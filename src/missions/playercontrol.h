// The mission controller on the player's vehicle (the object tagged "Player", with its rigid body),
// in both modes ("Mode" 1 city, 2 offroad, read at every decision).
//
// Parking: while the vehicle stays in a pickup zone (tag "pickup") or a drop zone (tag "droppoint")
// the meter (image tagged "parkingimage") fills by 0.2 per second of game time; leaving empties it.
// A full meter at the pickup holds the vehicle, hands the camera to its fixed view and starts the
// passengers' `walk`; a full meter at the drop stops the director's timer, turns and holds the
// vehicle, starts the passengers' leaving and pays the fare (offroad: level clear 2 s later).
// Water and cliff volumes fail the level 1 s after they are entered. A pedestrian (tag "pedestrian")
// met at 2 m/s or more falls and is removed 2.3 s later.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class AudioSource;
class Image;
class Rigidbody;
class SmooothFollow;
class Text;

class playercontrol : public Component {
 public:
  // --- fields, in the game's declaration order ---
  Handle<Rigidbody> rb;           // own rigid body, taken at start
  Handle<Image> parkingimage;     // found by tag "parkingimage" at start; fill 0..1 is the meter
  Handle<Text> targetsCompleted;  // city: "Targets Completed  " + count
  Handle<Text> score;             // the HUD money text
  Handle<SmooothFollow> smooth;   // the chase camera
  Handle<AudioSource> parkingcomplete;
  Handle<AudioSource> hitsound;
  Handle<GameObject> otherr;  // the pedestrian hit last
  int addedscore = 0;         // city: the current fare, 0 until the first is paid in this scene
  Handle<GameObject> targetspanel;
  Handle<Text> rewardtext;
  Handle<AudioSource> watereffect;
  Handle<AudioSource> coinsfalling;
  Handle<GameObject> collect;
  int i = 0;  // city: where the fare count-up has reached; never reset in a scene

  // --- operations (started by name or bound to buttons) ---
  void LevelFail();
  Sequence failmenu();
  void LevelClearMenu();
  Sequence clearmenu();
  Sequence counter();
  void ok();
  Sequence laodad();
  void DisableTargetsCompleted();
  Sequence Pedestrian();
  Sequence Pedestrian(Handle<GameObject> struck);
  Sequence pickup();

  // The parking meter's fill rate, per second of game time.
  static constexpr float kParkingRate = 0.2f;

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  int mode() const;
  bool companionPickup() const;
  void completePickup(GameObject& zone);
  void completeDrop(GameObject& zone);
  // True the first time a fail or clear ends this level (see GameManager::claimLevelEnd).
  bool claimLevelEnd();
  void setKinematic(bool on);

  bool levelEnded_ = false;    // used when the scene has no offroad director
  float speedBeforeStep_ = 0;  // m/s, the rigid body's speed as the current physics step began
};

}  // namespace fm
