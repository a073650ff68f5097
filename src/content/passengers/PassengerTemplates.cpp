#include "content/passengers/PassengerTemplates.h"

#include <string>

#include "content/meshes/ModelBuilder.h"
#include "content/minimap/MiniMapContent.h"
#include "content/passengers/PassengerPose.h"
#include "content/textures/ProceduralTextures.h"
#include "passengers/changeanimations.h"
#include "passengers/changeanimationsother.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/SmooothFollow.h"

namespace fm {

namespace {

// Parts are given in world metres and built 1 / (the scale the director places them at) larger,
// so that they come out at their size: the offroad director scales passengers to 0.7, the city
// one keeps the template's scale. Set for the length of one template build.
float gUnit = 1 / 0.7f;
struct UnitScope {
  explicit UnitScope(float placedScale) : saved(gUnit) { gUnit = 1 / placedScale; }
  ~UnitScope() { gUnit = saved; }
  float saved;
};
glm::vec3 w(float x, float y, float z) {
  return glm::vec3(x, y, z) * gUnit;
}

constexpr int kPassengerTextures = 4;

MaterialPtr solid(glm::vec4 color, const char* name) {
  return makeMaterial(color, nullptr, name);
}

MaterialPtr glow(glm::vec4 color, const char* name) {
  MaterialPtr m = makeMaterial(color, nullptr, name);
  m->unlit = true;
  return m;
}

struct Look {
  glm::vec4 skin;
  glm::vec4 hair;
  glm::vec4 trousers;
  bool bun;  // hair tied up behind the head
};

const Look kFirstLook{{0.78f, 0.57f, 0.42f, 1}, {0.08f, 0.06f, 0.05f, 1}, {0.22f, 0.24f, 0.3f, 1}, false};
const Look kCompanionLook{{0.62f, 0.43f, 0.3f, 1}, {0.05f, 0.04f, 0.04f, 1}, {0.42f, 0.16f, 0.2f, 1}, true};

void turnOffShadows(GameObject* o) {
  if (auto* r = o->getComponent<MeshRenderer>()) r->setCastShadows(false);
}

// One leg under a hip pivot: thigh, knee pivot, shin and foot. Returns {hip, knee}.
std::pair<GameObject*, GameObject*> leg(ModelBuilder& m, GameObject* body, const char* side, float x,
                                        const MaterialPtr& trousers, const MaterialPtr& shoes) {
  const std::string s = side;
  GameObject* hip = m.group(s + "hip", w(x, 0.92f, 0), {}, body);
  m.capsule(s + "thigh", trousers, w(0, -0.23f, 0), w(0.15f, 0.5f, 0.15f), {}, hip);
  GameObject* knee = m.group(s + "knee", w(0, -0.46f, 0), {}, hip);
  m.capsule(s + "shin", trousers, w(0, -0.21f, 0), w(0.13f, 0.46f, 0.13f), {}, knee);
  m.box(s + "foot", shoes, w(0, -0.43f, 0.05f), w(0.1f, 0.07f, 0.24f), {}, knee);
  return {hip, knee};
}

GameObject* arm(ModelBuilder& m, GameObject* body, const char* side, float x, const MaterialPtr& sleeve,
                const MaterialPtr& skin) {
  const std::string s = side;
  GameObject* shoulder = m.group(s + "shoulder", w(x, 1.43f, 0), {}, body);
  m.capsule(s + "arm", sleeve, w(0, -0.29f, 0), w(0.11f, 0.62f, 0.11f), {}, shoulder);
  m.sphere(s + "hand", skin, w(0, -0.62f, 0), w(0.1f, 0.11f, 0.1f), {}, shoulder);
  return shoulder;
}

// The figure under child 1 "body": its first renderer (the shirt) carries the clothes material,
// which the sleeves share, so that the director's texture dresses the whole upper body.
void buildBody(Engine& engine, GameObject* root, const Look& look) {
  ModelBuilder m(engine, root);
  GameObject* body = m.group("body", {});
  MaterialPtr clothes = makeMaterial({1, 1, 1, 1}, ProceduralTextures::clothes(0), "clothes");
  MaterialPtr skin = solid(look.skin, "skin");
  MaterialPtr hair = solid(look.hair, "hair");
  MaterialPtr trousers = solid(look.trousers, "trousers");
  MaterialPtr shoes = solid({0.16f, 0.1f, 0.07f, 1}, "shoes");

  m.box("shirt", clothes, w(0, 1.2f, 0), w(0.38f, 0.54f, 0.22f), {}, body);
  m.box("waist", trousers, w(0, 0.93f, 0), w(0.34f, 0.14f, 0.2f), {}, body);
  auto [leftHip, leftKnee] = leg(m, body, "left", -0.1f, trousers, shoes);
  auto [rightHip, rightKnee] = leg(m, body, "right", 0.1f, trousers, shoes);
  GameObject* leftShoulder = arm(m, body, "left", -0.25f, clothes, skin);
  GameObject* rightShoulder = arm(m, body, "right", 0.25f, clothes, skin);
  m.cylinder("neck", skin, w(0, 1.51f, 0), w(0.1f, 0.08f, 0.1f), {}, body);
  m.sphere("head", skin, w(0, 1.64f, 0), w(0.22f, 0.25f, 0.23f), {}, body);
  m.box("nose", skin, w(0, 1.63f, 0.115f), w(0.035f, 0.05f, 0.04f), {}, body);
  m.sphere("hair", hair, w(0, 1.7f, -0.015f), w(0.235f, 0.16f, 0.24f), {}, body);
  if (look.bun) m.sphere("bun", hair, w(0, 1.66f, -0.13f), w(0.11f, 0.11f, 0.1f), {}, body);

  auto* pose = root->addComponent<PassengerPose>();
  pose->animator = root->getComponent<Animator>();
  pose->leftHip = leftHip;
  pose->rightHip = rightHip;
  pose->leftKnee = leftKnee;
  pose->rightKnee = rightKnee;
  pose->leftShoulder = leftShoulder;
  pose->rightShoulder = rightShoulder;
  pose->body = body;
  pose->mover = root->getComponent<PathMover>();
  // Hips from 0.92 m standing to 0.5 m, a bench's height over the floor the feet rest on.
  pose->sitLowering = 0.42f * gUnit;
}

GameObject* shadow(Engine& engine, GameObject* root) {
  static const MaterialPtr kShadow = glow({0, 0, 0, 0.3f}, "passengershadow");
  ModelBuilder m(engine, root);
  GameObject* o = m.cylinder("shadow", kShadow, w(0, 0.02f, 0), w(0.7f, 0.01f, 0.7f));
  turnOffShadows(o);
  return o;
}

// A ground disc the width of the zone and a tall light column to find it from afar.
void marker(Engine& engine, GameObject* zone, const char* name, glm::vec3 rgb) {
  ModelBuilder m(engine, zone);
  GameObject* root = m.group(name, {});
  MaterialPtr disc = glow({rgb, 0.45f}, name);
  MaterialPtr column = glow({rgb, 0.18f}, name);
  turnOffShadows(m.cylinder("disc", disc, w(0, 0.03f, 0),
                            w(kPickupZoneWidth - 1, 0.02f, kPickupZoneWidth - 1), {}, root));
  turnOffShadows(
      m.cylinder("ring", disc, w(0, 0.05f, 0), w(kPickupZoneWidth, 0.02f, kPickupZoneWidth), {}, root));
  turnOffShadows(m.cylinder("column", column, w(0, 4, 0), w(0.8f, 8, 0.8f), {}, root));
}

GameObject* pickupZone(Engine& engine, GameObject* root) {
  GameObject* zone = engine.createObject("pickup", root);
  zone->setTag("pickup");
  auto* box = zone->addComponent<BoxCollider>();
  box->setTrigger(true);
  box->setSize(w(kPickupZoneWidth, kPickupZoneHeight, kPickupZoneWidth));
  box->setCenter(w(0, kPickupZoneHeight / 2, 0));
  marker(engine, zone, "offroadmarker", {1.0f, 0.78f, 0.1f});
  marker(engine, zone, "citymarker", {0.2f, 0.9f, 0.35f});
  return zone;
}

// The walk to the vehicle: from where the passenger waits onto the boarding path, then along it.
// The rickshaw's path is about 2.6 m; at 1.5 m/s a passenger waiting up to 2 m from its start is on
// the seat within the 2.9 s before the companion's sit (3.5 s after the meter, walking from 0.6 s).
PathMover* walker(GameObject* root) {
  auto* mover = root->addComponent<PathMover>();
  mover->speed = 1.5f;
  mover->moveToPath = true;
  mover->orientToPath = true;
  mover->keepUpright = true;
  mover->turnSpeed = 540;
  return mover;
}

Handle<SmooothFollow> sceneCamera(Engine& engine, const Handle<SmooothFollow>& given) {
  return given ? given : Handle<SmooothFollow>(engine.findComponent<SmooothFollow>());
}

const Look kPedestrianLooks[] = {
    {{0.8f, 0.6f, 0.45f, 1}, {0.1f, 0.07f, 0.05f, 1}, {0.2f, 0.22f, 0.35f, 1}, false},
    {{0.55f, 0.38f, 0.27f, 1}, {0.05f, 0.04f, 0.04f, 1}, {0.35f, 0.3f, 0.22f, 1}, true},
    {{0.7f, 0.5f, 0.36f, 1}, {0.25f, 0.2f, 0.18f, 1}, {0.15f, 0.15f, 0.16f, 1}, false},
    {{0.62f, 0.45f, 0.32f, 1}, {0.08f, 0.05f, 0.04f, 1}, {0.45f, 0.12f, 0.15f, 1}, true},
};

}  // namespace

std::shared_ptr<AnimatorController> pedestrianAnimatorController() {
  static const auto controller = [] {
    auto c = std::make_shared<AnimatorController>("pedestrian", "idle");
    c->addRule("death", "death").addRule("idle", "idle").addRule("walk", "walk");
    return c;
  }();
  return controller;
}

Template pedestrianTemplate(int look) {
  return Template("pedestrian", [look](Engine& engine) {
    UnitScope unit(1);
    GameObject* root = engine.createObject("pedestrian");
    root->setTag("pedestrian");
    auto* animator = root->addComponent<Animator>();
    animator->setRuntimeAnimatorController(pedestrianAnimatorController());
    animator->setBool("walk", true);
    // Child 0 carries the figure, whose first renderer wears the clothes.
    constexpr int kLooks = static_cast<int>(std::size(kPedestrianLooks));
    buildBody(engine, root, kPedestrianLooks[((look % kLooks) + kLooks) % kLooks]);
    shadow(engine, root);
    auto* box = root->addComponent<BoxCollider>();
    box->setSize({0.5f, 1.75f, 0.4f});
    box->setCenter({0, 0.875f, 0});
    return root;
  });
}

std::shared_ptr<AnimatorController> passengerAnimatorController() {
  static const auto controller = [] {
    auto c = std::make_shared<AnimatorController>("passenger", "idle");
    c->addRule("sit", "sit").addRule("movesit", "sit").addRule("walk", "walk");
    return c;
  }();
  return controller;
}

std::shared_ptr<AnimatorController> companionAnimatorController() {
  static const auto controller = [] {
    auto c = std::make_shared<AnimatorController>("companion", "wave");
    c->addRule("sit", "sit").addRule("movesit", "sit").addRule("walk", "walk");
    return c;
  }();
  return controller;
}

std::vector<TexturePtr> passengerTextures() {
  static const std::vector<TexturePtr> textures = [] {
    std::vector<TexturePtr> t;
    for (int i = 0; i < kPassengerTextures; ++i) t.push_back(ProceduralTextures::clothes(i));
    return t;
  }();
  return textures;
}

Template firstPassengerTemplate(Handle<SmooothFollow> camera, float placedScale) {
  return Template("person", [camera, placedScale](Engine& engine) {
    UnitScope unit(placedScale);
    GameObject* root = engine.createObject("person");
    root->setTag("person1");
    pickupZone(engine, root);
    root->addComponent<Animator>()->setRuntimeAnimatorController(passengerAnimatorController());
    // The mover comes before the passenger component, so that once seated the pin to the seat is
    // the last word in each frame.
    PathMover* mover = walker(root);
    buildBody(engine, root, kFirstLook);
    shadow(engine, root);
    auto* passenger = root->addComponent<changeanimations>();
    passenger->spline1 = mover;
    passenger->smooth = sceneCamera(engine, camera);
    MiniMapContent::addItem(*root, MiniMapContent::kPassengerIcon);
    return root;
  });
}

Template companionPassengerTemplate(Handle<SmooothFollow> camera, float placedScale) {
  return Template("person2", [camera, placedScale](Engine& engine) {
    UnitScope unit(placedScale);
    GameObject* root = engine.createObject("person2");
    root->setTag("pickup2");
    shadow(engine, root);
    root->addComponent<Animator>()->setRuntimeAnimatorController(passengerAnimatorController());
    PathMover* mover = walker(root);
    buildBody(engine, root, kCompanionLook);
    auto* passenger = root->addComponent<changeanimationsother>();
    passenger->spline2 = mover;
    passenger->smooth = sceneCamera(engine, camera);
    MiniMapContent::addItem(*root, MiniMapContent::kPassengerIcon);
    return root;
  });
}

}  // namespace fm
