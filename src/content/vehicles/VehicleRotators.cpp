#include "content/vehicles/VehicleRotators.h"

#include <string_view>
#include <utility>

#include "content/meshes/ModelBuilder.h"
#include "content/vehicles/GuideArrowClearance.h"
#include "passengers/IKScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/Arrow.h"
#include "vehicle/handlerotation.h"
#include "vehicle/handrotation.h"
#include "vehicle/qingchirotation.h"
#include "vehicle/rickshawtyresrot.h"

namespace fm::VehicleRotators {

namespace {

GameObject* findUnder(GameObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (Transform* child : root.transform().children())
    if (GameObject* found = findUnder(child->gameObject(), name)) return found;
  return nullptr;
}

constexpr std::pair<const char*, const char*> kWheels[] = {
    {"wheel_front", "FrontWheel"}, {"wheel_rear_left", "RearWheelLeft"}, {"wheel_rear_right", "RearWheelRight"}};

WheelCollider* wheelNamed(GameObject& vehicle, std::string_view name) {
  GameObject* o = findUnder(vehicle, name);
  return o ? o->getComponent<WheelCollider>() : nullptr;
}

}  // namespace

void addVisibleWheels(Engine& engine, GameObject& vehicle, GameObject& model, float radius, float width) {
  static const MaterialPtr rubber = makeMaterial({0.08f, 0.08f, 0.08f, 1}, nullptr, "tyre");
  static const MaterialPtr hub = makeMaterial({0.6f, 0.6f, 0.62f, 1}, nullptr, "hub");
  ModelBuilder parts(engine, &model);
  for (auto [visibleName, physicsName] : kWheels) {
    GameObject* physics = findUnder(vehicle, physicsName);
    if (!physics) continue;
    const glm::vec3 at = model.transform().inverseTransformPoint(physics->transform().position());
    GameObject* wheel = parts.group(visibleName, at);
    const float d = radius * 2;
    parts.cylinder("tyre", rubber, {0, 0, 0}, {d, width, d}, {0, 0, 90}, wheel);
    parts.box("spoke", hub, {0, 0, 0}, {width * 1.1f, d * 0.8f, 0.08f}, {}, wheel);
  }
}

int attach(GameObject& vehicle) {
  int attached = 0;
  for (auto [visibleName, physicsName] : kWheels) {
    GameObject* visible = findUnder(vehicle, visibleName);
    WheelCollider* wheel = wheelNamed(vehicle, physicsName);
    if (!visible || !wheel) continue;
    auto* follow = visible->addComponent<qingchirotation>();
    follow->tyre = wheel;
    follow->tyree = visible;
    ++attached;
  }
  WheelCollider* steered = wheelNamed(vehicle, "FrontWheel");
  if (!steered) return attached;
  GameObject* bar = findUnder(vehicle, "handlebar");
  if (bar) {
    bar->addComponent<handlerotation>()->tyre = steered;
    ++attached;
  }
  for (auto [handName, gripName] : {std::pair{"hand_left", "grip_left"}, std::pair{"hand_right", "grip_right"}}) {
    GameObject* hand = findUnder(vehicle, handName);
    if (!hand) continue;
    if (bar) {
      // The hands ride on the handlebar, each held on a grip where the model put it, and turn
      // against the bar (handrotation) so that the fists keep their angle as the bar swings.
      hand->transform().setParent(&bar->transform(), true);
      GameObject* grip = vehicle.engine().createObject(gripName, bar);
      grip->transform().setLocalPosition(hand->transform().localPosition());
      hand->addComponent<IKScript>()->point = grip;
    }
    hand->addComponent<handrotation>()->tyre = steered;
    ++attached;
  }
  return attached;
}

int spinWheels(GameObject& vehicle) {
  int spun = 0;
  for (auto [visibleName, physicsName] : kWheels)
    if (GameObject* wheel = findUnder(vehicle, visibleName)) {
      wheel->addComponent<rickshawtyresrot>();
      ++spun;
    }
  return spun;
}

// The guide arrow's look: its nose raised this many degrees, its thickness this fraction of its width,
// and its size against the shapes it is made of.
constexpr float kArrowTiltDegrees = 30;
constexpr float kArrowFlatness = 0.45f;
constexpr float kArrowSize = 0.85f;

GameObject* addGuideArrow(Engine& engine, GameObject& vehicle, float height) {
  GameObject* arrow = engine.createObject("Arrow", &vehicle);
  arrow->transform().setLocalPosition({0, height, 0});
  // Points along its forward axis: a shaft and a head, bright enough to read against any ground.
  // Flattened and raised at the nose, so that from the chase camera, behind and a little above,
  // an arrow pointing away still shows its shape instead of the round end of a cone.
  MaterialPtr paint = makeMaterial({1.0f, 0.55f, 0.1f, 1}, nullptr, "guidearrow");
  paint->unlit = true;
  ModelBuilder model(engine, arrow);
  GameObject* flat = model.group("look", {0, 0, 0}, {-kArrowTiltDegrees, 0, 0});
  flat->transform().setLocalScale(glm::vec3(kArrowSize, kArrowSize * kArrowFlatness, kArrowSize));
  // A guide, not a thing in the world: it casts no shadow.
  for (GameObject* part : {model.cylinder("shaft", paint, {0, 0, -0.2f}, {0.16f, 0.7f, 0.16f}, {90, 0, 0}, flat),
                           model.cone("head", paint, {0, 0, 0.35f}, {0.45f, 0.45f, 0.45f}, {90, 0, 0}, flat)})
    part->getComponent<MeshRenderer>()->setCastShadows(false);
  arrow->addComponent<Arrow>();
  arrow->addComponent<GuideArrowClearance>();
  return arrow;
}

}  // namespace fm::VehicleRotators
