/*
 * Runs a drive from the vehicle's side: parking in a pickup or drop zone, losing the level to
 * water or a cliff, and knocking down pedestrians. Physics callbacks lead in; a full parking meter
 * passes on to completePickup or completeDrop, which hold the vehicle still, set the passengers
 * moving and, at a drop, pay the fare. Menus and waits then run as sequences started by name, so
 * registerNames must know them. The mode setting picks the director, spawner in the city and
 * GameManager otherwise, and the flags in constants carry progress between them. The end of a
 * level is claimed before a hazard's fail is scheduled.
 */
#include "missions/playercontrol.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "menus/LoadingSteps.h"
#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "missions/LevelFailReason.h"
#include "missions/spawner.h"
#include "passengers/changeanimations.h"
#include "passengers/changeanimationsother.h"
#include "passengers/deathcheck.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/walker/PedestrianWalker.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {

namespace {

constexpr float kHazardFailDelay = 1;     // s from entering water or a cliff to the fail
constexpr float kLevelClearDelay = 2;     // s from the offroad drop to the clear sequence
constexpr float kPedestrianHitSpeed = 2;  // m/s; slower contacts only push
constexpr float kPedestrianMass = 1000;   // kg, so the fallen body is not shoved about
constexpr glm::vec3 kFallenPedestrianBox{0.34f, 0.36f, 2.08f};

// The same four numbers stand for a companion in both modes: the city tests its director's
// randpickup, the other mode the level number.
bool isCompanionNumber(int n) {
  return n == 1 || n == 3 || n == 5 || n == 7;
}

void setShown(const Handle<GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

}  // namespace

int playercontrol::mode() const {
  return engine().settings().getInt(SettingsKeys::Mode);
}

// Asked at the pickup and again at the drop, so the number behind it has to stay the same in
// between, or the companion who boarded would not be told to get out. A city without a director
// has no companion.
bool playercontrol::companionPickup() const {
  if (mode() == SettingsKeys::kCityMode) {
    spawner* director = spawner::instance.get();
    return director && isCompanionNumber(director->randpickup);
  }
  return isCompanionNumber(constants::currentlevel);
}

void playercontrol::setKinematic(bool on) {
  if (rb) rb->setKinematic(on);
}

// True only for the caller that ends the level; callers start a fail only on true. The director
// keeps the claim, so its own timer and the hazards here compete for the same one. The local flag
// serves scenes with neither director. A city without a spawner falls through to GameManager, then
// to the flag.
bool playercontrol::claimLevelEnd() {
  if (mode() == SettingsKeys::kCityMode)
    if (spawner* director = spawner::instance.get()) return director->claimRunEnd();
  if (GameManager* director = GameManager::instance.get()) return director->claimLevelEnd();
  if (levelEnded_) return false;
  levelEnded_ = true;
  return true;
}

void playercontrol::start() {
  rb = getComponent<Rigidbody>();
  GameObject* meter = engine().findWithTag("parkingimage");
  parkingimage = meter ? meter->getComponent<Image>() : nullptr;
  // The city's count of completed targets stays hidden until completeDrop enables it at the first
  // drop.
  if (mode() == SettingsKeys::kCityMode && targetsCompleted) targetsCompleted->setEnabled(false);
  if (score) score->setText("Score   $  " + std::to_string(engine().settings().getInt(SettingsKeys::score)));
}

// Releases the vehicle that completePickup or completeDrop froze. This runs every frame while
// constants::droppoint is set, so both clear that flag before they make the body kinematic;
// otherwise the next update would undo the hold.
void playercontrol::update() {
  if (constants::droppoint) setKinematic(false);
}

void playercontrol::onTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  if (volume.compareTag("Water")) {
    // The splash is heard on every entry; the level fails only once (see claimLevelEnd).
    if (watereffect) watereffect->play();
    if (claimLevelEnd()) {
      LevelFailReason::of(engine()).record(LevelFailReason::Cause::Water);
      invoke("LevelFail", kHazardFailDelay);
    }
  }
  // The tag is tested before the claim: claiming has a lasting effect, and with the operands
  // swapped any volume entered would use up the level's end.
  if (volume.compareTag("cliff") && claimLevelEnd()) {
    LevelFailReason::of(engine()).record(LevelFailReason::Cause::Cliff);
    invoke("LevelFail", kHazardFailDelay);
  }
  // The zone's marker is child 0 in offroad mode and child 1 in the others. It is hidden while the
  // vehicle is inside, and onTriggerExit picks the same child to show it again.
  const int marker = mode() == SettingsKeys::kOffroadMode ? 0 : 1;
  if (volume.compareTag("droppoint") || volume.compareTag("pickup"))
    if (GameObject* m = volume.child(marker)) m->setActive(false);
}

void playercontrol::onTriggerStay(Collider& other) {
  GameObject& volume = other.gameObject();
  const bool pickupZone = volume.compareTag("pickup");
  const bool dropZone = volume.compareTag("droppoint");
  if (!pickupZone && !dropZone) return;
  if (!parkingimage) {
    engine().log().warning(
        "PLAYERCONTROL: no parking meter (image tagged \"parkingimage\"); zones cannot complete");
    return;
  }
  // The meter gathers over successive calls while the vehicle stays in the zone, and leaving sets
  // it back to 0, so separate short stops do not add up. The exact test against 1 relies on the
  // fill being held at 1 instead of running past it.
  parkingimage->setFillAmount(parkingimage->fillAmount() + time().deltaTime() * kParkingRate);
  if (parkingimage->fillAmount() != 1.0f) return;
  if (pickupZone)
    completePickup(volume);
  else
    completeDrop(volume);
}

// Called only with parkingimage set, which onTriggerStay has checked. The meter is emptied at the
// end so that the next zone starts from 0.
void playercontrol::completePickup(GameObject& zone) {
  const int m = mode();
  if (m == SettingsKeys::kCityMode) {
    if (spawner* director = spawner::instance.get())
      director->stopAllSequences();
    else
      engine().log().warning("PLAYERCONTROL: city mode (\"Mode\" 1) but no city director (spawner) here");
  }
  constants::droppoint = false;
  // The sequence waits 0.5 s in all before it sets the camera damping back, so the 14 assigned
  // below holds for that time while the view swings round to the boarding side.
  startSequence("pickup");
  setKinematic(true);
  constants::pickupreached = true;
  if (smooth) smooth->Rotation = 0;
  constants::triggerenter = true;
  if (smooth) smooth->rotationDamping = 14;
  const bool companion = companionPickup();
  if (changeanimations* first = changeanimations::instance.get())
    first->startSequence("walk");
  else
    engine().log().warning("PLAYERCONTROL: no first passenger to board");
  if (companion && (m == SettingsKeys::kCityMode || m == SettingsKeys::kOffroadMode)) {
    if (changeanimationsother* second = changeanimationsother::instance.get())
      second->startSequence("walk");
    else
      engine().log().warning("PLAYERCONTROL: no companion passenger to board");
  }
  if (m == SettingsKeys::kCityMode) constants::ispicked = true;
  engine().destroy(&zone);
  parkingimage->setFillAmount(0);
}

// Like completePickup, this needs parkingimage to be set. A city drop leaves the run open for the
// next passenger, while an offroad drop claims the level's end and schedules the clear menu.
void playercontrol::completeDrop(GameObject& zone) {
  const int m = mode();
  const bool city = m == SettingsKeys::kCityMode;
  // Once a fail has ended the level, parking in the drop zone pays nothing: the fail overlay is
  // already on its way and a clear overlay must not follow it. The meter still empties, as it
  // does after every full count.
  const bool ended = city ? spawner::instance && spawner::instance->runEnded()
                          : GameManager::instance && GameManager::instance->levelEnded();
  if (ended) {
    parkingimage->setFillAmount(0);
    return;
  }
  if (city) {
    if (spawner* director = spawner::instance.get()) {
      // The director's running sequences are stopped before the vehicle is turned, so none of them
      // carries on into the drop.
      director->stopAllSequences();
      director->Rotateplayerdrop();
    } else {
      engine().log().warning("PLAYERCONTROL: no city director (spawner) at the drop");
    }
  } else if (GameManager* director = GameManager::instance.get()) {
    director->stopAllSequences();
    director->Rotateplayerdrop();
  } else {
    engine().log().warning("PLAYERCONTROL: no offroad director at the drop");
  }
  constants::droppoint = false;
  constants::triggerenter = true;
  setKinematic(true);
  engine().destroy(&zone);
  const bool companion = companionPickup();
  if (changeanimations* first = changeanimations::instance.get()) first->dropoint();
  if (city && companion) {
    engine().log().debug("called");
    if (changeanimationsother* second = changeanimationsother::instance.get()) second->dropoint();
  } else if (m == SettingsKeys::kOffroadMode && companion) {
    if (changeanimationsother* second = changeanimationsother::instance.get()) second->dropoint();
  }
  constants::ispicked = false;
  SettingsStore& store = engine().settings();
  if (m == SettingsKeys::kOffroadMode) {
    engine().log().info("levelclear");
    // The result can be ignored, since a level already ended returned above. The claim matters for
    // what comes later: a hazard or the timer during the 2 s before the clear menu can no longer
    // start a fail.
    claimLevelEnd();
    SettingsKeys::payOffroadFare(store, constants::currentlevel);
    if (score) score->setText("$  " + std::to_string(store.getInt(SettingsKeys::score)));
    invoke("LevelClearMenu", kLevelClearDelay);
  }
  if (city) {
    if (parkingcomplete) parkingcomplete->play();
    if (targetsCompleted) targetsCompleted->setEnabled(true);
    // The fare grows with each city drop and is not reset here. From 0, the first drop gives 30 +
    // 20 = 50 with a companion and 40 + 10 = 50 without; a second one then gives 70 or 60.
    if (companion) {
      if (addedscore == 0) addedscore = 30;
      addedscore += 20;
    } else {
      if (addedscore == 0) addedscore = 40;
      addedscore += 10;
    }
    // Each drop pays the whole of addedscore, not just its rise: 50 and then 70 add 120 to the
    // stored score. The addition saturates, so a huge score does not wrap round.
    store.setInt(SettingsKeys::score,
                 SettingsKeys::addSaturated(store.getInt(SettingsKeys::score), addedscore));
    if (score) score->setText("$  " + std::to_string(store.getInt(SettingsKeys::score)));
    constants::targetscompleted += 1;
    setShown(targetspanel, true);
    if (targetsCompleted)
      targetsCompleted->setText("Targets Completed  " + std::to_string(constants::targetscompleted));
    startSequence("counter");
  }
  parkingimage->setFillAmount(0);
  // Climbs to the topmost parent so that whatever the zone was placed under is removed along with
  // it.
  GameObject* root = &zone;
  while (root->parent()) root = root->parent();
  engine().destroy(root);
}

void playercontrol::onTriggerExit(Collider& other) {
  GameObject& volume = other.gameObject();
  const int marker = mode() == SettingsKeys::kOffroadMode ? 0 : 1;
  const bool pickupZone = volume.compareTag("pickup");
  const bool dropZone = volume.compareTag("droppoint");
  if ((pickupZone || dropZone) && parkingimage) parkingimage->setFillAmount(0);
  if (pickupZone)
    if (GameObject* zone = engine().findWithTag("pickup"))
      if (zone->child(0) && !zone->child(0)->activeSelf())
        if (GameObject* m = zone->child(marker)) m->setActive(true);
  if (dropZone)
    if (GameObject* zone = engine().findWithTag("droppoint"))
      if (GameObject* m = zone->child(marker)) m->setActive(true);
  // Not tied to the zone tags: leaving any trigger volume clears the flag.
  constants::triggerenter = false;
}

// Keeps the speed from before the physics step for onCollisionEnter, which is told of a contact
// only after the step has slowed the vehicle.
void playercontrol::fixedUpdate() {
  speedBeforeStep_ = rb ? glm::length(rb->velocity()) : 0;
}

void playercontrol::onCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || !other->compareTag("pedestrian") || !rb) return;
  // The hit is judged at the speed the vehicle met the pedestrian with. By the time contacts are
  // reported the step has already stopped it against the body (below 1 m/s from 7 to 11), so the
  // speed it entered the step with counts, or the speed now if that is higher.
  const float metAt = std::max(speedBeforeStep_, glm::length(rb->velocity()));
  // Entering the step at 8 m/s and leaving it at 0.5 gives 8, a hit; 1.5 and 0.5 give 1.5, which
  // only pushes. Exactly 2 counts as a hit.
  if (metAt < kPedestrianHitSpeed) return;
  otherr = other;
  if (hitsound) hitsound->play();
  if (auto* box = other->getComponent<BoxCollider>()) box->setSize(kFallenPedestrianBox);
  if (auto* animator = other->getComponent<Animator>()) animator->setBool("death", true);
  if (Component* walker = other->getComponent<PedestrianWalker>()) walker->setEnabled(false);
  Rigidbody* body = other->getComponent<Rigidbody>();
  // A pedestrian may already have a body, and that one is reused. Either way the sequence below
  // removes it after 0.3 s.
  if (!body) body = other->addComponent<Rigidbody>();
  body->setMass(kPedestrianMass);
  startSequence(Pedestrian(otherr), "Pedestrian");
}

// The form started by name, which can take no argument: it acts on the pedestrian struck last.
Sequence playercontrol::Pedestrian() {
  return Pedestrian(otherr);
}

// Each hit removes its own pedestrian: a second hit before the first one's steps have run must
// not take them over and leave the first lying in the street.
Sequence playercontrol::Pedestrian(Handle<GameObject> struck) {
  co_await waitSeconds(0.3);
  // The handle is resolved again after each wait, because the pedestrian may have been destroyed
  // meanwhile; the remaining steps are then skipped.
  if (GameObject* hit = struck.get()) {
    if (Rigidbody* body = hit->getComponent<Rigidbody>()) engine().destroy(body);
    if (Component* check = hit->getComponent<deathcheck>()) check->setEnabled(false);
  }
  co_await waitSeconds(2);
  if (GameObject* hit = struck.get()) {
    if (Component* check = hit->getComponent<deathcheck>()) check->setEnabled(true);
    engine().destroy(hit);
  }
}

Sequence playercontrol::pickup() {
  const bool city = mode() == SettingsKeys::kCityMode;
  // Looks the director up on every call, so one that disappears between showing and hiding the
  // image is skipped.
  auto indicator = [city](bool on) {
    if (city) {
      if (spawner* director = spawner::instance.get())
        on ? director->Enablepickupimage() : director->Disablepickupimage();
    } else if (GameManager* director = GameManager::instance.get()) {
      on ? director->Enablepickupimage() : director->Disablepickupimage();
    }
  };
  indicator(true);
  co_await waitSeconds(0.2);
  indicator(false);
  co_await waitSeconds(0.3);
  if (smooth) smooth->rotationDamping = mode() == SettingsKeys::kCityMode ? 1 : 5;
}

void playercontrol::LevelFail() {
  // The HUD belongs to the mode's director: water or a cliff in the city hides the city HUD.
  if (mode() == SettingsKeys::kCityMode) {
    if (spawner* city = spawner::instance.get())
      city->DisableHudMenu();
    else
      engine().log().warning("PLAYERCONTROL: level fail without a city director; the HUD stays shown");
  } else if (GameManager* director = GameManager::instance.get()) {
    director->DisableHudMenu();
  } else {
    engine().log().warning("PLAYERCONTROL: level fail without an offroad director; the HUD stays shown");
  }
  startSequence("failmenu");
  engine().audio().setListenerVolume(0);
}

// The time scale drops to 0.1 only after the overlay is up. The loading steps run on scaled time,
// and slowing it earlier would make them ten times as long.
Sequence playercontrol::failmenu() {
  co_await showThroughLoading(engine(), OverlayNames::LevelFailMenuResource, LoadingClock::Scaled);
  engine().setTimeScale(0.1f);
}

void playercontrol::LevelClearMenu() {
  if (GameManager* director = GameManager::instance.get())
    director->DisableHudMenu();
  else
    engine().log().warning("PLAYERCONTROL: level clear without an offroad director; the HUD stays shown");
  // The unlock is stored before the clear menu sequence starts, so the progress does not depend on
  // the overlay having been shown.
  SettingsKeys::unlockAfterClearing(engine().settings(), constants::currentlevel);
  engine().audio().setListenerVolume(0);
  startSequence("clearmenu");
}

Sequence playercontrol::clearmenu() {
  // Normal speed comes first because the loading steps are timed in scaled seconds.
  engine().setTimeScale(1);
  co_await showThroughLoading(engine(), OverlayNames::LevelClearMenuResource, LoadingClock::Scaled);
  engine().setTimeScale(0.1f);
}

// Counts the shown fare up by 5 a frame. The position i is a field and is not reset here, so a
// later drop carries on from the last total: from 50 to 70 takes four steps. Afterwards game time
// is stopped and the collect panel waits for ok().
Sequence playercontrol::counter() {
  engine().log().debug("outloop");
  while (i < addedscore) {
    engine().log().debug("loop");  // every frame of the count
    i += 5;
    co_await waitSeconds(0.0001);
    if (rewardtext) rewardtext->setText("Fair $" + std::to_string(i));
    if (coinsfalling && !coinsfalling->isPlaying()) coinsfalling->play();
  }
  co_await waitSeconds(2);
  if (coinsfalling && coinsfalling->isPlaying()) coinsfalling->stop();
  engine().setTimeScale(0);
  setShown(collect, true);
}

void playercontrol::ok() {
  // Undoes the stop that counter() ended with, before laodad begins its timed waits.
  engine().setTimeScale(1);
  if (collect && collect->activeSelf()) collect->setActive(false);
  setShown(targetspanel, false);
  startSequence("laodad");
  if (spawner* director = spawner::instance.get())
    director->oncedroppoint = true;
  else
    engine().log().warning(
        "PLAYERCONTROL: ok without a city director; the next drop point cannot be allowed");
}

// Keeps the loading overlay up for two waits of 1 s with the interstitial requested between them,
// so the overlay is already there when the ad is asked for and is removed by its tag afterwards.
Sequence playercontrol::laodad() {
  engine().instantiate(OverlayNames::LoadingResource);
  co_await waitSeconds(1);
  engine().ads().showInterstitial();
  co_await waitSeconds(1);
  OverlayNames::destroyOverlay(engine(), OverlayNames::LoadingTag);
}

// Closes the targets panel and allows the next drop point as ok() does, but without the loading
// overlay and the interstitial, and without touching the time scale.
void playercontrol::DisableTargetsCompleted() {
  if (targetspanel && targetspanel->activeSelf()) targetspanel->setActive(false);
  if (spawner* director = spawner::instance.get())
    director->oncedroppoint = true;
  else
    engine().log().warning("PLAYERCONTROL: DisableTargetsCompleted without a city director");
}

// These strings are what invoke and startSequence look up, so renaming one means changing its
// callers too, such as "LevelFail" in onTriggerEnter.
void playercontrol::registerNames(NameTable& names) {
  names.method("LevelFail", [this] { LevelFail(); });
  names.method("LevelClearMenu", [this] { LevelClearMenu(); });
  names.method("ok", [this] { ok(); });
  names.method("DisableTargetsCompleted", [this] { DisableTargetsCompleted(); });
  names.sequence("failmenu", [this] { return failmenu(); });
  names.sequence("clearmenu", [this] { return clearmenu(); });
  names.sequence("counter", [this] { return counter(); });
  names.sequence("laodad", [this] { return laodad(); });
  names.sequence("Pedestrian", [this] { return Pedestrian(); });
  names.sequence("pickup", [this] { return pickup(); });
}

// Leaves out speedBeforeStep_ and levelEnded_, which are working state of this object.
void playercontrol::describe(FieldList& fields) const {
  fields.add("rb", rb);
  fields.add("parkingimage", parkingimage);
  fields.add("targetsCompleted", targetsCompleted);
  fields.add("score", score);
  fields.add("smooth", smooth);
  fields.add("parkingcomplete", parkingcomplete);
  fields.add("hitsound", hitsound);
  fields.add("otherr", otherr);
  fields.add("addedscore", addedscore);
  fields.add("targetspanel", targetspanel);
  fields.add("rewardtext", rewardtext);
  fields.add("watereffect", watereffect);
  fields.add("coinsfalling", coinsfalling);
  fields.add("collect", collect);
  fields.add("i", i);
}

}  // namespace fm
