/*
 * Drives the city delivery loop by polling global flags in constants rather than by direct calls.
 * Each update checks for a requested pickup, then for a boarded passenger, then for an empty
 * damage bar. randpickup is the thread through a delivery: one draw selects the pickup point, the
 * paired drop point and both time limits, so it has to stay unchanged until the drop point is
 * placed. The latches oncepickup and oncedroppoint keep a repeated request from drawing or placing
 * twice. The leg timer runs beside update as a sequence, and both ways of failing pass through
 * claimRunEnd before they touch the HUD or show an overlay.
 */
#include "missions/spawner.h"

#include <algorithm>

#include "menus/LoadingSteps.h"
#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "passengers/changeanimations.h"
#include "platform/paths/PathMover.h"
#include "missions/LevelFailReason.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

namespace {

// The companion waits one unit along world +X from the first passenger.
constexpr glm::vec3 kCompanionOffset{1, 0, 0};
// The vehicle's child 4 (city alighting spot) holds the city body mesh as its child 0.
constexpr int kCityAlightingChild = 4;
// Serves as both the starting damage value and the divisor of the bar, so the bar starts full; a
// damage value of 4 shows as 4 / 10 = 0.4.
constexpr float kFullDamage = 10;

// Lists the same four indexes as PassengerLinks::companionNumber. Keep the two in step, or the
// number of passengers placed here will differ from the number the passenger scripts expect.
bool companionPickup(int index) {
  return index == 1 || index == 3 || index == 5 || index == 7;
}

// Skips a missing object without a message, because start has already warned about absent HUD
// parts.
void setShown(const Handle<GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

GameObject* tagged(Engine& engine, const char* tag) {
  return engine.findWithTag(tag);
}

}  // namespace

void spawner::awake() {
  instance = this;
}

// Clears the shared handle only if it still points here. If another director's awake has already
// replaced it, that newer one stays reachable.
void spawner::onDestroy() {
  if (instance == this) instance.reset();
}

void spawner::start() {
  Engine& e = engine();
  e.setTimeScale(1);
  // These values are global and outlive the scene, so each run has to reset them. Leaving
  // getlocations false is what makes the first update draw and place a pickup.
  constants::getlocations = false;
  constants::ispicked = false;
  constants::pickupreached = false;
  constants::droppoint = false;
  constants::reverse = false;
  constants::splinestop = false;
  constants::triggerenter = false;
  constants::damage = kFullDamage;
  constants::targetscompleted = 0;
  oncedroppoint = true;
  once = true;
  oncepickup = true;
  randmaterail = e.random().range(0, kPassengerMaterials);

  player = tagged(e, "Player");
  totalpoints = static_cast<int>(pickuppoints.size()) - 1;
  hudmenu = tagged(e, "HudMenu");
  GameObject* indicator = tagged(e, "pickupimage");
  pickupimage = indicator ? indicator->getComponent<Image>() : nullptr;
  GameObject* bar = tagged(e, "damagebar");
  damage = bar ? bar->getComponent<Image>() : nullptr;
  GameObject* timer = tagged(e, "timertext");
  TimerText = timer ? timer->getComponent<Text>() : nullptr;
  // One warning gathers the names of all missing parts. Start then carries on, since each later
  // use of these handles checks for null first.
  if (!player || !hudmenu || !pickupimage || !damage || !TimerText)
    e.log().warning(std::string("SPAWNER: the city scene lacks") + (player ? "" : " the vehicle (\"Player\")") +
                    (hudmenu ? "" : " the HUD (\"HudMenu\")") +
                    (pickupimage ? "" : " the pickup indicator (image tagged \"pickupimage\")") +
                    (damage ? "" : " the damage bar (image tagged \"damagebar\")") +
                    (TimerText ? "" : " the leg timer (text tagged \"timertext\")") +
                    "; those parts of the HUD stay as they are");
  // With 11 points totalpoints is 10 and the tables just suffice; with 12 it is 11 and the warning
  // appears.
  if (totalpoints > kTimeTableSize)
    e.log().warning("SPAWNER: " + std::to_string(pickuppoints.size()) + " pickup points, but the time tables " +
                    "serve only pickup indexes 0 to 9; the points after the eleventh are never drawn");

  GameObject* spot = player ? player->child(kCityAlightingChild) : nullptr;
  GameObject* body = spot ? spot->child(0) : nullptr;
  MeshRenderer* paint = body ? body->getComponent<MeshRenderer>() : nullptr;
  // Clamped at zero before the cast, because a negative number would turn into a huge unsigned
  // index. With three textures, -1 selects index 0 and 5 selects index 2. The size() - 1 below
  // relies on the list not being empty, which the condition checks first.
  const auto variant = static_cast<std::size_t>(std::max(0, constants::currentplayer));
  if (paint && !Rickshawmaterials.empty()) {
    // A variant bought in the other mode may index past the city's list: the last city one is worn.
    const TexturePtr& texture = Rickshawmaterials[std::min(variant, Rickshawmaterials.size() - 1)];
    if (texture) paint->material()->mainTexture = texture;
  } else {
    e.log().warning("SPAWNER: cannot texture the vehicle body for variant " +
                    std::to_string(constants::currentplayer) +
                    " (no mesh renderer on the vehicle's child 4 / child 0, or no body textures)");
  }
  // TimerCoco sets the listener volume to 0 when time runs out, so the saved volume is applied
  // again at the start of a run.
  e.audio().setListenerVolume(e.settings().getFloat(SettingsKeys::Sound));
  if (music) music->setVolume(e.settings().getFloat(SettingsKeys::Music));
  e.ads().showBanner();
}

void spawner::update() {
  Engine& e = engine();
  // The flag is set even when Startpickup could place nothing, so a failed attempt is not repeated
  // every frame. Another attempt needs getlocations cleared again.
  if (!constants::getlocations) {
    getpickuppoint();
    Startpickup();
    constants::getlocations = true;
  }
  if (constants::ispicked) {
    Dropoint();
    constants::ispicked = false;
  }
  // Diagnostics every frame: debug lines, kept in the log file only when asked (--log debug).
  e.log().debug(std::string("pickup") + boolText(constants::pickinstantiated));
  e.log().debug(std::string("droppoint") + boolText(constants::dropinstantiated));
  if (Image* bar = damage.get()) {
    bar->setFillAmount(constants::damage / kFullDamage);
    // The once latch drops before the claim is tried, so the failure is attempted a single time
    // even if the run has already ended for another reason. The test sits inside the bar check, so
    // it runs only in a scene that has a damage bar.
    if (bar->fillAmount() == 0 && once) {
      once = false;
      // A leg timer that ran out first has its own fail overlay coming.
      if (claimRunEnd()) {
        LevelFailReason::of(e).record(LevelFailReason::Cause::Wrecked);
        DisableHudMenu();
        e.instantiate(OverlayNames::LevelFailMenuResource);
      }
    }
  }
}

// Tests and sets in one step, so whichever caller comes first gets true and the rest get false.
// Call it before recording a reason or showing an overlay, and do neither on false.
bool spawner::claimRunEnd() {
  if (runEnded_) return false;
  runEnded_ = true;
  return true;
}

// Looks up randpickup in either list, which is what pairs a drop point with its pickup. A negative
// index, one past the end or an empty handle gives null and a warning, so callers only need to
// test the result.
GameObject* spawner::point(const std::vector<Handle<GameObject>>& points, const char* what) const {
  const auto index = static_cast<std::size_t>(randpickup);
  GameObject* p = randpickup >= 0 && index < points.size() ? points[index].get() : nullptr;
  if (!p)
    engine().log().warning(std::string("SPAWNER: no ") + what + " " + std::to_string(randpickup) +
                           " in the scene");
  return p;
}

void spawner::dress(GameObject& passenger, const char* who) {
  const auto index = static_cast<std::size_t>(randmaterail);
  GameObject* body = passenger.child(1);
  MeshRenderer* renderer = body ? body->getComponentInChildren<MeshRenderer>(true) : nullptr;
  // The index is checked against the list actually filled in by the scene, which may hold fewer
  // than the seven materials drawn from. On a failed check the passenger keeps the template's
  // clothes.
  if (!renderer || index >= pickupmaterial.size() || !pickupmaterial[index]) {
    engine().log().warning(std::string("SPAWNER: the ") + who + " cannot wear material " +
                           std::to_string(randmaterail) + " (no renderer under its child 1, or no such material)");
    return;
  }
  // Every part of the body that wore the template's clothes wears the new ones.
  const MaterialPtr original = renderer->material();
  // Comparing with the saved original limits the change to the clothes; parts with another
  // material keep it. The original must be read before the loop, because the loop replaces it on
  // the renderer it was read from.
  for (MeshRenderer* part : body->getComponentsInChildren<MeshRenderer>(true))
    if (part->material() == original) part->setMaterial(pickupmaterial[index]);
}

// Keeps the old index while oncepickup is false, so asking again before the drop point exists
// reuses the same pickup. The upper bound is exclusive: 6 points give totalpoints 5 and draws of 0
// to 4, while 12 points give min(11, 10) and draws of 0 to 9.
void spawner::getpickuppoint() {
  if (!oncepickup) return;
  // The last point is never drawn; the tables hold ten pickup indexes.
  randpickup = engine().random().range(0, std::min(totalpoints, kTimeTableSize));
  oncepickup = false;
}

void spawner::Startpickup() {
  Engine& e = engine();
  const int r = randpickup;
  // Guards the read of constants::pickuptime below, which is indexed directly with r.
  if (r < 0 || r >= kTimeTableSize) {
    e.log().warning("SPAWNER: pickup index " + std::to_string(r) + " has no time limit; no pickup placed");
    return;
  }
  GameObject* at = point(pickuppoints, "pickup point");
  if (!at) {
    if (!warnedNoPoints_) e.log().warning("SPAWNER: the city has no pickup points; no delivery can start");
    warnedNoPoints_ = true;
    return;
  }
  // Started only after the point is known to exist, so a city without pickup points does not run a
  // clock for a pickup that cannot be reached.
  startSequence(TimerCoco(constants::pickuptime[r]), "TimerCoco");
  timerDelay_ = constants::pickuptime[r];
  const glm::vec3 position = at->transform().position();
  const glm::quat rotation = at->transform().rotation();
  GameObject* a = person1 ? e.instantiate(person1, position, rotation) : nullptr;
  if (a)
    dress(*a, "first passenger");
  else
    e.log().warning("SPAWNER: no first passenger template (person1) set");
  if (companionPickup(r)) {
    // The offset is added in world space and ignores the point's rotation: a point at (10, 0, 5)
    // puts the companion at (11, 0, 5).
    GameObject* b = person2 ? e.instantiate(person2, position + kCompanionOffset, rotation) : nullptr;
    // Drawn after the first passenger is dressed, so the companion's clothes are chosen
    // separately, though the same index can come up twice.
    randmaterail = e.random().range(0, kPassengerMaterials);
    if (b) {
      dress(*b, "companion passenger");
      // The first passenger sends the companion along the boarding path with the companion's own
      // path mover.
      if (changeanimations* first = a ? a->getComponent<changeanimations>() : nullptr)
        if (PathMover* mover = b->getComponent<PathMover>()) first->spline2 = mover;
    }
    else
      e.log().warning("SPAWNER: no companion passenger template (person2) set");
  }
  if (a && a->child(0) && a->child(0)->child(0)) a->child(0)->child(0)->setActive(false);
  // Startpickup and Dropoint each raise their own flag and lower the other's, so after either one
  // completes only the current leg is marked.
  if (constants::dropinstantiated) constants::dropinstantiated = false;
  constants::pickinstantiated = true;
}

void spawner::Dropoint() {
  Engine& e = engine();
  const int r = randpickup;
  e.log().debug(std::string("oncedroppoint") + boolText(oncedroppoint));
  e.log().debug("shouldrop");
  // While oncedroppoint is false, a call only switches the two leg flags; no second zone is placed
  // and no second timer started.
  if (oncedroppoint) {
    if (r >= 0 && r < kTimeTableSize) {
      startSequence(TimerCoco(constants::droptime[r]), "TimerCoco");
      timerDelay_ = constants::droptime[r];
    }
    e.log().debug("corstop00");
    GameObject* at = point(Droppoints, "drop point");
    GameObject* drop = at && dropoint ? e.instantiate(dropoint, at->transform().position(), at->transform().rotation())
                                      : nullptr;
    if (!dropoint) e.log().warning("SPAWNER: no drop point template (dropoint) set");
    e.log().debug("corstop");
    // Allows the next draw. Raising it earlier could change randpickup before the paired drop
    // point was looked up.
    oncepickup = true;
    oncedroppoint = false;
    if (drop && drop->child(0)) drop->child(0)->setActive(false);
  }
  constants::dropinstantiated = true;
  if (constants::pickinstantiated) constants::pickinstantiated = false;
}

// Changes only the vehicle's rotation, not its position. A point with local yaw 120 turns the
// vehicle to local yaw 30.
void spawner::Rotateplayerpickup() {
  GameObject* at = point(pickuppoints, "pickup point");
  if (!at || !player) return;
  const glm::vec3 euler = at->transform().localEulerAngles();
  player->transform().setLocalEulerAngles({euler.x, euler.y - 90, euler.z});
}

void spawner::Rotateplayerdrop() {
  GameObject* at = point(Droppoints, "drop point");
  if (!at || !player) return;
  const glm::vec3 euler = at->transform().localEulerAngles();
  player->transform().setLocalEulerAngles({euler.x, euler.y - 90, euler.z});
}

void spawner::EnableHudMenu() {
  setShown(hudmenu, true);
}

void spawner::DisableHudMenu() {
  setShown(hudmenu, false);
}

void spawner::Enablepickupimage() {
  if (pickupimage) pickupimage->setEnabled(true);
}

void spawner::Disablepickupimage() {
  if (pickupimage) pickupimage->setEnabled(false);
}

void spawner::TimerCocoCall(float delay) {
  timerDelay_ = delay;
  startSequence(TimerCoco(delay), "TimerCoco");
}

Sequence spawner::TimerCoco(float delay) {
  int i = 0;
  // Shows the time first and then waits, once per whole second. A delay of 3 runs for i = 0, 1 and
  // 2 and ends after 3 seconds; 2.5 also takes three passes, so a fraction rounds up. A delay of
  // zero or less goes straight to the claim.
  while (delay > static_cast<float>(i)) {
    if (TimerText) TimerText->setText(GameManager::timerText(delay, i));
    co_await waitSeconds(1);
    ++i;
  }
  // An empty damage bar (or a hazard) that has already failed the run has its overlay.
  if (!claimRunEnd()) co_return;
  LevelFailReason::of(engine()).record(LevelFailReason::Cause::TimeUp);
  DisableHudMenu();
  // Started as a sequence of its own, so this one can mute the sound and finish without waiting
  // for the overlay.
  startSequence("failmenu");
  engine().audio().setListenerVolume(0);
}

Sequence spawner::failmenu() {
  co_await showThroughLoading(engine(), OverlayNames::LevelFailMenuResource, LoadingClock::Scaled);
}

// Ends the leg timer, and also a failmenu still in progress, since both run as sequences of this
// component.
void spawner::StopCoroutines() {
  stopAllSequences();
}

// Touches no camera itself; it only lowers the shared triggerenter flag.
void spawner::enablesmoothfollow() {
  constants::triggerenter = false;
}

void spawner::registerNames(NameTable& names) {
  // A start by name cannot pass a delay, so it takes the seconds stored by the last leg or by
  // TimerCocoCall. Code that starts a timer directly should store its delay in timerDelay_ too.
  names.sequence("TimerCoco", [this] { return TimerCoco(timerDelay_); });
  names.sequence("failmenu", [this] { return failmenu(); });
  names.method("getpickuppoint", [this] { getpickuppoint(); });
  names.method("Startpickup", [this] { Startpickup(); });
  names.method("Dropoint", [this] { Dropoint(); });
  names.method("Rotateplayerpickup", [this] { Rotateplayerpickup(); });
  names.method("Rotateplayerdrop", [this] { Rotateplayerdrop(); });
  names.method("EnableHudMenu", [this] { EnableHudMenu(); });
  names.method("DisableHudMenu", [this] { DisableHudMenu(); });
  names.method("Enablepickupimage", [this] { Enablepickupimage(); });
  names.method("Disablepickupimage", [this] { Disablepickupimage(); });
  names.method("StopCoroutines", [this] { StopCoroutines(); });
  names.method("enablesmoothfollow", [this] { enablesmoothfollow(); });
}

void spawner::describe(FieldList& fields) const {
  fields.add("pickuppoints", pickuppoints);
  fields.add("Droppoints", Droppoints);
  fields.add("music", music);
  fields.add("TimerText", TimerText);
  fields.add("damage", damage);
  fields.add("player", player);
  fields.add("hudmenu", hudmenu);
  fields.add("pickupimage", pickupimage);
  fields.add("randpickup", randpickup);
  fields.add("randmaterail", randmaterail);
  fields.add("oncedroppoint", oncedroppoint);
  fields.add("totalpoints", totalpoints);
  fields.add("once", once);
  fields.add("oncepickup", oncepickup);
  fields.add("runEnded", runEnded_);
}

}  // namespace fm
