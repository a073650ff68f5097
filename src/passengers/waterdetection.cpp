#include "passengers/waterdetection.h"

#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "missions/LevelFailReason.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"

namespace fm {

void waterdetection::update() {
  const WheelCollider* wheel = getComponent<WheelCollider>();
  if (!wheel) {
    if (!reportedNoWheel_)
      engine().log().warning("WATERDETECTION: no wheel collider on \"" + gameObject().name() +
                             "\"; only its trigger sees water");
    reportedNoWheel_ = true;
    return;
  }
  if (!wheel->getGroundHit(hit) || !hit.collider) return;
  const GameObject& ground = hit.collider->gameObject();
  engine().log().debug(ground.name());  // every physics step: a debug line
  if (ground.compareTag("Water")) waterFound();
}

void waterdetection::onTriggerEnter(Collider& other) {
  engine().log().info("water0");
  if (other.gameObject().compareTag("Water")) waterFound();
}

void waterdetection::waterFound() {
  engine().log().info("water");
  // Every frame in the water would schedule another fail; one per wheel is enough, and LevelFail
  // makes it one per mission.
  if (scheduled_) return;
  scheduled_ = true;
  invoke("LevelFail", kFailDelay);
}

void waterdetection::LevelFail() {
  GameManager* director = GameManager::instance.get();
  if (!director) return;  // the city: the mission controller fails the run there
  if (!director->claimLevelEnd()) return;
  LevelFailReason::of(engine()).record(LevelFailReason::Cause::Water);
  director->DisableHudMenu();
  if (!engine().instantiate(OverlayNames::LevelFailMenuResource))
    engine().log().warning("WATERDETECTION: no overlay \"" + std::string(OverlayNames::LevelFailMenuResource) +
                           "\"; the level has failed without it");
}

void waterdetection::registerNames(NameTable& names) {
  names.method("LevelFail", [this] { LevelFail(); });
}

void waterdetection::describe(FieldList& fields) const {
  fields.add("scheduled", scheduled_);
}

}  // namespace fm
