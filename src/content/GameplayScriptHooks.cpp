#include "content/GameplayScriptHooks.h"

#include <memory>

#include "content/city/CityAutopilot.h"
#include "content/offroad/OffroadAutopilot.h"
#include "platform/core/FieldList.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace fm {

namespace {

// Rays start this high above the highest mountain and reach down past the canyon floors.
constexpr float kRayTop = 400;
constexpr float kRayLength = 800;
// The vehicle's origin is on the ground with its suspension fully extended: a few centimetres of
// air let it settle onto its springs instead of starting inside the ground.
constexpr float kDropHeight = 0.05f;

GameObject* vehicleOf(Engine& engine, std::string& error) {
  GameObject* vehicle = engine.findWithTag("Player");
  if (!vehicle) error = "no vehicle: no active object is tagged \"Player\" in this scene";
  return vehicle;
}

// The ground under (x, z): the first solid collider below that does not move with a body.
bool groundBelow(Engine& engine, float x, float z, float& height) {
  PhysicsWorld* world = PhysicsWorld::find(engine);
  if (!world) return false;
  glm::vec3 origin(x, kRayTop, z);
  float left = kRayLength;
  for (int tries = 0; tries < 8 && left > 0; ++tries) {
    RaycastHit hit;
    if (!world->raycast(origin, {0, -1, 0}, left, hit)) return false;
    if (!hit.collider->attachedRigidbody()) {
      height = hit.point.y;
      return true;
    }
    left -= hit.distance + 0.01f;
    origin = hit.point - glm::vec3(0, 0.01f, 0);
  }
  return false;
}

}  // namespace

bool GameplayScriptHooks::teleport(const GameObject& target, std::string& error) {
  GameObject* vehicle = vehicleOf(engine_, error);
  if (!vehicle) return false;
  const glm::vec3 at = target.transform().position();
  float ground = 0;
  if (!groundBelow(engine_, at.x, at.z, ground))
    return error = "teleport: no ground under \"" + target.name() + "\"", false;
  vehicle->transform().setPosition({at.x, ground + kDropHeight, at.z});
  if (auto* body = vehicle->getComponent<Rigidbody>()) {
    body->setVelocity(glm::vec3(0));
    body->setAngularVelocity(glm::vec3(0));
  }
  return true;
}

bool GameplayScriptHooks::autopilot(bool on, std::string& error) {
  autopilotOn_ = on;
  // The vehicle of the scene being played follows at once; later scenes' vehicles at their start.
  if (GameObject* vehicle = engine_.findWithTag("Player")) {
    if (auto* pilot = vehicle->getComponent<OffroadAutopilot>()) pilot->setEnabled(on);
    if (auto* city = vehicle->getComponent<CityAutopilot>()) city->setEnabled(on);
  }
  return true;
}

bool GameplayScriptHooks::vehicleValue(const std::string& field, nlohmann::json& value, std::string& error) {
  GameObject* vehicle = engine_.findWithTag("Player");
  if (field != "speed" && field != "kinematic" && field != "position" && field != "gear")
    return error = "unknown vehicle field '" + field + "' (speed, kinematic, position, gear)", false;
  const Rigidbody* body = vehicle ? vehicle->getComponent<Rigidbody>() : nullptr;
  if (!body) {
    value = nullptr;
    return true;
  }
  if (field == "speed") {
    value = body->speed();
  } else if (field == "kinematic") {
    value = body->isKinematic();
  } else if (field == "position") {
    value = toJson(vehicle->transform().position());
  } else {
    const auto* controller = vehicle->getComponent<VehicleController>();
    value = controller ? nlohmann::json(controller->gear()) : nlohmann::json(nullptr);
  }
  return true;
}

void installGameplayScriptHooks(Engine& engine) {
  if (!engine.service<ScriptHooks>())
    engine.addService<ScriptHooks>(std::make_unique<GameplayScriptHooks>(engine));
}

}  // namespace fm
