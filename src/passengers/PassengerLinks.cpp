/*
 * Answers the passengers' questions about the scene by looking everything up again at each call,
 * so nothing found here is cached. The mode decides which director a caller asks for, and the
 * vehicle's children are reached by fixed index. The path lookups build on one another:
 * walkBoardingPath() needs boardingPath(), which needs vehicleChild(), and the step that fails
 * logs the reason while the ones above it just pass the failure on.
 */
#include "passengers/PassengerLinks.h"

#include <string>

#include "missions/GameManager.h"
#include "missions/spawner.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"

namespace fm {

namespace {

void warn(Engine& engine, std::string_view who, const std::string& what) {
  engine.log().warning("PASSENGER: " + std::string(who) + ": " + what);
}

}  // namespace

int PassengerLinks::mode(Engine& engine) {
  return engine.settings().getInt(SettingsKeys::Mode);
}

bool PassengerLinks::cityMode(Engine& engine) {
  return mode(engine) == SettingsKeys::kCityMode;
}

bool PassengerLinks::offroadMode(Engine& engine) {
  return mode(engine) == SettingsKeys::kOffroadMode;
}

bool PassengerLinks::knownMode(Engine& engine, bool& warned, std::string_view who) {
  // Read once, so the value tested and the value in the warning are the same.
  const int m = mode(engine);
  if (m == SettingsKeys::kCityMode || m == SettingsKeys::kOffroadMode) return true;
  if (!warned)
    warn(engine, who,
         "\"Mode\" is " + std::to_string(m) +
             ", neither city (1) nor offroad (2): no drop point will be created");
  // The caller owns this flag and nothing here resets it, so a mode that turns valid and then
  // invalid again is not reported twice.
  warned = true;
  return false;
}

spawner* PassengerLinks::cityDirector(Engine& engine, std::string_view who) {
  spawner* director = spawner::instance.get();
  // There is no warned flag here, so a caller that asks every frame issues the warning every
  // frame.
  if (!director) warn(engine, who, "city mode (\"Mode\" 1) but this scene has no city director (spawner)");
  return director;
}

GameManager* PassengerLinks::offroadDirector(Engine& engine, std::string_view who) {
  GameManager* director = GameManager::instance.get();
  if (!director) warn(engine, who, "this scene has no offroad director (GameManager)");
  return director;
}

std::optional<int> PassengerLinks::cityRandpickup(Engine& engine, std::string_view who) {
  spawner* director = cityDirector(engine, who);
  // An empty result keeps a missing director apart from pickup index 0, which is a valid index.
  if (!director) return std::nullopt;
  return director->randpickup;
}

GameObject* PassengerLinks::vehicleChild(Engine& engine, GameObject* vehicle, int index,
                                         std::string_view who) {
  if (!vehicle) {
    warn(engine, who, "no vehicle (no object tagged \"Player\" at start)");
    return nullptr;
  }
  // Only the upper bound is checked, so index must not be negative. A vehicle with 3 children has
  // indexes 0 to 2, and asking for 3 gives null and a warning.
  GameObject* child = index < vehicle->childCount() ? vehicle->child(index) : nullptr;
  if (!child)
    warn(engine, who, "the vehicle '" + vehicle->name() + "' has no child " + std::to_string(index));
  return child;
}

GameObject* PassengerLinks::boardingPath(Engine& engine, GameObject* vehicle, std::string_view who) {
  GameObject* holder = vehicleChild(engine, vehicle, kBoardingPathChild, who);
  GameObject* path = holder && holder->childCount() > 0 ? holder->child(0) : nullptr;
  // A missing holder was already reported by vehicleChild(); this covers a holder without a child,
  // or a path without waypoints.
  if (holder && (!path || path->childCount() == 0))
    warn(engine, who,
         "no boarding path (an object with waypoint children) as child 0 of the vehicle's child 0 ('" +
             holder->name() + "')");
  return path && path->childCount() > 0 ? path : nullptr;
}

bool PassengerLinks::walkBoardingPath(Engine& engine, PathMover* mover, GameObject* vehicle,
                                      std::string_view who) {
  GameObject* path = boardingPath(engine, vehicle, who);
  // The path is checked before the mover, so when both are missing only the path is reported.
  if (!path) return false;
  if (!mover) {
    warn(engine, who, "no path mover set to walk the boarding path");
    return false;
  }
  // Called even if the mover is already on this path, which sends it back to the first waypoint.
  mover->setPath(path);
  return true;
}

}  // namespace fm
