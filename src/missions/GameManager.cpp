/*
 * Drives one offroad level from scene creation to its end. The level number is fixed once in awake
 * and then indexes the pickup points, drop points and time table, so awake must run before
 * anything else here. Creation places passengers and vehicle, start resets the mission flags and
 * launches the countdown, and other components later call in to turn the vehicle, create the drop
 * zone or switch HUD parts. Progress is shared through flags in constants, where the pickup and
 * drop flags replace each other. Any ending first has to win claimLevelEnd, so the timer and a
 * hazard cannot both finish the level.
 */
#include "missions/GameManager.h"

#include <algorithm>
#include <cmath>

#include "menus/LoadingSteps.h"
#include "menus/OverlayNames.h"
#include "missions/LevelFailReason.h"
#include "platform/anim/Animator.h"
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

constexpr int kFirstLevel = 1;
// Raising this also needs a longer constants::leveltimer, more scene points and a new case in
// SetPlayerPos.
constexpr int kLastLevel = 10;
constexpr float kPassengerScale = 0.7f;
// The companion waits one metre along world +X from the first passenger.
constexpr glm::vec3 kCompanionOffset{1, 0, 0};
constexpr int kPassengerTextures = 4;

bool companionLevel(int level) {
  return level == 1 || level == 3 || level == 5 || level == 7;
}

// Accepts an unset handle, so a scene without these arrows or a HUD needs no checks at the call
// sites.
void setShown(const Handle<GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

}  // namespace

// Shows the time left at the end of the coming second, hence the extra 1 subtracted: delay 120
// with elapsed 0 gives r = 119 and "01:59", and the last second, elapsed 119, reads "00:00".
std::string GameManager::timerText(float delay, int elapsed) {
  // Held within what two digits of minutes can show: a huge or broken time reads "99:59" or
  // "00:00", never "-35791394:-00".
  constexpr float kLongestShown = 99 * 60 + 59;
  float r = delay - static_cast<float>(elapsed) - 1.0f;
  // The NaN test has to come first, because std::clamp hands NaN back unchanged and converting
  // that to int is undefined.
  r = std::isnan(r) ? 0.0f : std::clamp(r, 0.0f, kLongestShown);
  const int minutes = static_cast<int>(r) / 60;
  const int seconds = roundHalfToEven(std::fmod(r, 60.0f));
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void GameManager::awake() {
  engine().log().info("unlocklevels" +
                      std::to_string(engine().settings().getInt(SettingsKeys::unlocklevels)));
  engine().log().info(std::to_string(constants::currentlevel));
  // The ten-entry level tables cannot be indexed with any other level: a level outside 1..10 (a
  // "Next" past the last level, a play script) is played as the nearest real level, and every
  // component that reads constants::currentlevel sees the same one.
  if (constants::currentlevel < kFirstLevel || constants::currentlevel > kLastLevel) {
    const int fixed = constants::currentlevel < kFirstLevel ? kFirstLevel : kLastLevel;
    engine().log().warning("GAMEMANAGER: currentlevel " + std::to_string(constants::currentlevel) +
                           " is not a level (1 to 10); playing level " + std::to_string(fixed));
    constants::currentlevel = fixed;
  }
  // Must be set before the two calls below, which choose their points and spawn slot by it. It is
  // not written again, so a later change of constants::currentlevel does not affect this object.
  level_ = constants::currentlevel;
  instance = this;
  InstantiatePickup();
  SetPlayerPos();
}

// Maps level n to element n - 1. A list that is too short and an element that is unset or gone
// both give null and a warning, so callers only need to test the pointer.
GameObject* GameManager::levelPoint(const std::vector<Handle<GameObject>>& points, const char* what) const {
  const auto index = static_cast<std::size_t>(level_ - 1);
  GameObject* point = index < points.size() ? points[index].get() : nullptr;
  if (!point)
    engine().log().warning(std::string("GAMEMANAGER: no ") + what + " for level " + std::to_string(level_) +
                           " in the scene");
  return point;
}

void GameManager::texturePassenger(GameObject& passenger) {
  // The upper bound is exclusive: the draw gives 0 to 3, matching the indexes of personmaterial.
  rand = engine().random().range(0, kPassengerTextures);
  GameObject* body = passenger.child(1);
  MeshRenderer* renderer = body ? body->getComponentInChildren<MeshRenderer>(true) : nullptr;
  // On failure the passenger stays in the scene with the template's own material.
  if (!renderer || static_cast<std::size_t>(rand) >= personmaterial.size() || !personmaterial[rand]) {
    engine().log().warning("GAMEMANAGER: passenger '" + passenger.name() + "' cannot take texture " +
                           std::to_string(rand) + " (no body renderer on child 1, or no such texture)");
    return;
  }
  // Each passenger gets its own copy of the body material, given to every part of the body that
  // shared the original, so that two passengers drawn from one template can wear different textures.
  const MaterialPtr original = renderer->material();
  auto copy = std::make_shared<Material>(*original);
  copy->mainTexture = personmaterial[rand];
  // Parts are matched by material identity against the saved original, so parts with another
  // material, such as a separate accessory, keep theirs.
  for (MeshRenderer* part : body->getComponentsInChildren<MeshRenderer>(true))
    if (part->material() == original) part->setMaterial(copy);
}

// Without a pickup point or first passenger template it returns before touching the flags, so
// nothing is announced as waiting.
void GameManager::InstantiatePickup() {
  GameObject* point = levelPoint(levelspickuppoint, "pickup point");
  if (!point || !person) {
    if (!person) engine().log().warning("GAMEMANAGER: no passenger template set");
    return;
  }
  const glm::vec3 at = point->transform().position();
  const glm::quat facing = point->transform().rotation();
  GameObject* a = engine().instantiate(person, at, facing);
  if (a) {
    a->transform().setLocalScale(glm::vec3(kPassengerScale));
    texturePassenger(*a);
  }
  if (companionLevel(level_)) {
    // The companion shares the first passenger's facing and differs only in position, texture draw
    // and, when person2anim is set, animator controller. Failing to create it does not stop the
    // pickup.
    GameObject* b = person2 ? engine().instantiate(person2, at + kCompanionOffset, facing) : nullptr;
    if (b) {
      texturePassenger(*b);
      b->transform().setLocalScale(glm::vec3(kPassengerScale));
      Animator* animator = b->getComponentInChildren<Animator>(true);
      if (animator && person2anim) animator->setRuntimeAnimatorController(person2anim);
    } else {
      engine().log().warning("GAMEMANAGER: no companion passenger template set");
    }
  }
  // Only the offroad marker (child 0) of the pickup zone is shown.
  if (a && a->child(0) && a->child(0)->child(1)) a->child(0)->child(1)->setActive(false);
  // The map step tests pickinstantiated before dropinstantiated to choose its objective, so
  // exactly one of them should be set while a mission target is out.
  constants::pickinstantiated = true;
  if (constants::dropinstantiated) constants::dropinstantiated = false;
}

// Only the arrow set not wanted on slots 1 and 2 is hidden; levels on slot 0 leave both sets as
// the scene has them.
void GameManager::SetPlayerPos() {
  switch (level_) {
    case 1:
    case 5:
    case 7:
    case 10:
      pos = 0;
      break;
    case 2:
    case 4:
    case 6:
    case 9:
      pos = 2;
      setShown(arrows2, false);
      break;
    case 3:
    case 8:
      pos = 1;
      setShown(arrows1, false);
      break;
    default:
      break;
  }
  engine().log().info("pos");
  GameObject* slot =
      static_cast<std::size_t>(pos) < playerlevelpos.size() ? playerlevelpos[pos].get() : nullptr;
  if (!player || !slot) {
    engine().log().warning("GAMEMANAGER: no vehicle or no spawn slot " + std::to_string(pos) +
                           " in the scene");
    return;
  }
  player->transform().setPosition(slot->transform().position());
  player->transform().setLocalEulerAngles(slot->transform().localEulerAngles());
}

// Resets what an earlier level may have left in the shared flags. pickinstantiated and
// dropinstantiated are left alone on purpose of order: awake has already set them for the
// passengers now waiting.
void GameManager::start() {
  engine().setTimeScale(1);
  LevelFailReason::of(engine()).clear();
  constants::getlocations = false;
  constants::ispicked = false;
  constants::pickupreached = false;
  constants::droppoint = false;
  constants::reverse = false;
  constants::triggerenter = false;
  GameObject* image = engine().findWithTag("pickupimage");
  pickupimage = image ? image->getComponent<Image>() : nullptr;
  // Works on the handle just looked up, so it has to follow the search by tag.
  Disablepickupimage();
  hudmenu = engine().findWithTag("HudMenu");
  // The sequence registered as "TimerCoco" takes its length from timerDelay_, so this comes before
  // the start by name. The index is in range because awake held the level within 1 to 10.
  timerDelay_ = constants::leveltimer[level_ - 1];
  startSequence("TimerCoco");
  GameObject* body = engine().findWithTag("qingchimaterial");
  MeshRenderer* renderer = body ? body->getComponent<MeshRenderer>() : nullptr;
  // A negative currentplayer becomes a huge unsigned value here and fails the size check below,
  // ending in the warning.
  const auto variant = static_cast<std::size_t>(constants::currentplayer);
  if (renderer && variant < playertexture.size() && playertexture[variant])
    renderer->material()->mainTexture = playertexture[variant];
  else
    engine().log().warning("GAMEMANAGER: cannot texture the vehicle body for variant " +
                           std::to_string(constants::currentplayer));
  if (music) music->setVolume(engine().settings().getFloat(SettingsKeys::Music));
  engine().ads().showBanner();
  // Also undoes the muting that TimerCoco applies when time runs out.
  engine().audio().setListenerVolume(static_cast<float>(engine().settings().getInt(SettingsKeys::allsounds)));
}

void GameManager::update() {
  // Every frame: debug lines, kept in the log file only when asked (--log debug).
  engine().log().debug(std::string("pickup") + boolText(constants::pickinstantiated));
  engine().log().debug(std::string("droppoint") + boolText(constants::dropinstantiated));
}

// Clears the shared handle only if it still points here, so a director created before this one is
// destroyed stays reachable.
void GameManager::onDestroy() {
  if (instance == this) instance.reset();
}

// Only the heading changes, not the position: a pickup point with yaw 30 turns the vehicle to yaw
// -60.
void GameManager::Rotateplayerpickup() {
  GameObject* point = levelPoint(levelspickuppoint, "pickup point");
  if (!point || !player) return;
  const glm::vec3 e = point->transform().localEulerAngles();
  player->transform().setLocalEulerAngles({e.x, e.y - 90, e.z});
}

// The quarter turn goes the other way than at pickup: a drop point with yaw 30 gives yaw 120.
void GameManager::Rotateplayerdrop() {
  GameObject* point = levelPoint(levelsdroppoint, "drop point");
  if (!point || !player) return;
  const glm::vec3 e = point->transform().localEulerAngles();
  player->transform().setLocalEulerAngles({e.x, e.y + 90, e.z});
}

// If the point or template is missing, the flags stay as they were and the map keeps its current
// objective.
void GameManager::InstantiateDropPoint() {
  GameObject* point = levelPoint(levelsdroppoint, "drop point");
  if (!point || !droppoint) {
    if (!droppoint) engine().log().warning("GAMEMANAGER: no drop point template set");
    return;
  }
  GameObject* drop =
      engine().instantiate(droppoint, point->transform().position(), point->transform().rotation());
  constants::dropinstantiated = true;
  // Left set, this flag would keep the map looking for the passenger, since it is tested first.
  if (constants::pickinstantiated) constants::pickinstantiated = false;
  if (drop && drop->child(1)) drop->child(1)->setActive(false);
}

// Also shows allsounds, which DisableHudMenu does not hide again.
void GameManager::EnableHudMenu() {
  setShown(hudmenu, true);
  setShown(allsounds, true);
}

void GameManager::DisableHudMenu() {
  setShown(hudmenu, false);
}

void GameManager::Enablepickupimage() {
  if (pickupimage) pickupimage->setEnabled(true);
}

void GameManager::Disablepickupimage() {
  if (pickupimage) pickupimage->setEnabled(false);
}

// Runs the countdown with its own length and leaves timerDelay_ alone, so a start by name still
// uses the level's time.
void GameManager::TimerCocoCall(float delay) {
  startSequence(TimerCoco(delay), "TimerCoco");
}

Sequence GameManager::TimerCoco(float delay) {
  int i = 0;
  // Each pass shows a text and then waits a second: delay 3 shows "00:02", "00:01" and "00:00" and
  // ends after three waits. A fraction costs a whole extra pass, so 2.5 also takes three, and a
  // delay of zero or less fails the level at once.
  while (delay > static_cast<float>(i)) {
    if (TimerText) TimerText->setText(timerText(delay, i));
    co_await waitSeconds(1);
    ++i;
  }
  // A hazard that has already failed the level has its own fail overlay coming.
  if (!claimLevelEnd()) co_return;
  // Recorded before the fail overlay is started, so the cause is already there when it appears.
  LevelFailReason::of(engine()).record(LevelFailReason::Cause::TimeUp);
  DisableHudMenu();
  startSequence("failmenu");
  engine().audio().setListenerVolume(0);
}

Sequence GameManager::failmenu() {
  // The overlay is loaded on the scaled clock, which would stand still if the time scale were left
  // at 0.
  engine().setTimeScale(1);
  co_await showThroughLoading(engine(), OverlayNames::LevelFailMenuResource, LoadingClock::Scaled);
}

// Stops a pending failmenu as well as the timer, but does not give back a level end that was
// already claimed.
void GameManager::StopCoroutines() {
  stopAllSequences();
}

void GameManager::enablesmoothfollow() {
  constants::triggerenter = false;
}

void GameManager::Enablearrow1() {
  setShown(arrows1, true);
  setShown(arrows2, false);
}

void GameManager::Enablearrow2() {
  setShown(arrows2, true);
  setShown(arrows1, false);
}

bool GameManager::claimLevelEnd() {
  if (levelEnded_) return false;
  // Nothing resets this, so a new level needs a new GameManager.
  levelEnded_ = true;
  return true;
}

// start and TimerCoco launch sequences by these strings, so a name changed here must change there
// too. The timer's lambda reads timerDelay_ when it is run, not when it is registered.
void GameManager::registerNames(NameTable& names) {
  names.sequence("TimerCoco", [this] { return TimerCoco(timerDelay_); });
  names.sequence("failmenu", [this] { return failmenu(); });
  names.method("InstantiatePickup", [this] { InstantiatePickup(); });
  names.method("SetPlayerPos", [this] { SetPlayerPos(); });
  names.method("Rotateplayerpickup", [this] { Rotateplayerpickup(); });
  names.method("Rotateplayerdrop", [this] { Rotateplayerdrop(); });
  names.method("InstantiateDropPoint", [this] { InstantiateDropPoint(); });
  names.method("EnableHudMenu", [this] { EnableHudMenu(); });
  names.method("DisableHudMenu", [this] { DisableHudMenu(); });
  names.method("Enablepickupimage", [this] { Enablepickupimage(); });
  names.method("Disablepickupimage", [this] { Disablepickupimage(); });
  names.method("StopCoroutines", [this] { StopCoroutines(); });
  names.method("enablesmoothfollow", [this] { enablesmoothfollow(); });
  names.method("Enablearrow1", [this] { Enablearrow1(); });
  names.method("Enablearrow2", [this] { Enablearrow2(); });
}

// Includes the private level and end state, but leaves out the templates, textures, person2anim
// and timerDelay_.
void GameManager::describe(FieldList& fields) const {
  fields.add("player", player);
  fields.add("levelspickuppoint", levelspickuppoint);
  fields.add("levelsdroppoint", levelsdroppoint);
  fields.add("playerlevelpos", playerlevelpos);
  fields.add("TimerText", TimerText);
  fields.add("music", music);
  fields.add("hudmenu", hudmenu);
  fields.add("pickupimage", pickupimage);
  fields.add("rand", rand);
  fields.add("allsounds", allsounds);
  fields.add("pos", pos);
  fields.add("arrows1", arrows1);
  fields.add("arrows2", arrows2);
  fields.add("levelEnded", levelEnded_);
  fields.add("level", level_);
}

}  // namespace fm
