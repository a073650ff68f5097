#include "content/passengers/PassengerTemplates.h"

#include <iterator>
#include <string>

#include "content/meshes/ModelBuilder.h"
#include "content/minimap/MiniMapContent.h"
#include "content/passengers/PassengerPose.h"
#include "content/textures/ProceduralTextures.h"
#include "passengers/changeanimations.h"
#include "passengers/changeanimationsother.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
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
// Metres from the sole to the ankle joint: where a seated passenger's feet meet the floor.
constexpr float kAnkleHeight = 0.07f;

MaterialPtr glow(glm::vec4 color, const char* name) {
  MaterialPtr m = makeMaterial(color, nullptr, name);
  m->unlit = true;
  return m;
}

// Who a figure is: which person model (build and hair), and the cloth pattern it wears until the
// director dresses it.
struct Look {
  const char* model;
  int clothes;
};

const Look kFirstLook{"person_slim", 0};
const Look kCompanionLook{"person_woman", 2};

// The dyes a pair of offroad passengers is dressed in: a pair takes two of them a fixed odd step
// apart, so its two never match, whichever pattern the director draws for each.
constexpr glm::vec4 kDyes[] = {{0.86f, 0.22f, 0.20f, 1}, {0.20f, 0.42f, 0.82f, 1}, {0.96f, 0.76f, 0.20f, 1},
                               {0.22f, 0.62f, 0.36f, 1}, {0.92f, 0.52f, 0.18f, 1}, {0.56f, 0.30f, 0.66f, 1},
                               {0.18f, 0.66f, 0.70f, 1}, {0.90f, 0.48f, 0.66f, 1}};
constexpr int kDyeCount = static_cast<int>(std::size(kDyes));
// Counts the first passengers dressed in this run; its companion dyes by the same count.
int gPairs = 0;

void turnOffShadows(GameObject* o) {
  if (auto* r = o->getComponent<MeshRenderer>()) r->setCastShadows(false);
}

// Height of a node of the person model over its feet, standing.
float heightOf(const Model& model, const char* node) {
  const int n = model.findNode(node);
  return n < 0 ? 0.0f : model.nodeMatrix(n)[3].y;
}

// The figure under the object "body": the skinned person model, life size inside the unit the
// director places it at. Its first renderer is the clothes (shirt or tunic and sleeves), which the
// director's texture dresses. The root's animator picks the clip ("death" shows "fall"); sitting
// and lying down move the whole figure (PassengerPose).
// `dye`, when given, colours this figure's own copy of the clothes, which then wear the dyeable
// cloth patterns.
void buildBody(Engine& engine, GameObject* root, const Look& look, const glm::vec4* dye = nullptr) {
  GameObject* body = engine.createObject("body", root);
  body->transform().setLocalScale(glm::vec3(gUnit));
  const ModelPtr model = ModelLibrary::of(engine).find(look.model);
  std::vector<GameObject*> objects;
  model->instantiateInto(engine, *body, &objects);
  if (auto* clothes = body->getComponentInChildren<MeshRenderer>(true);
      clothes && clothes->material()->name == "clothes") {
    if (dye) {
      const MaterialPtr shared = clothes->material();
      auto own = std::make_shared<Material>(*shared);
      own->color = *dye;
      own->mainTexture = passengerTextures().front();
      for (MeshRenderer* part : body->getComponentsInChildren<MeshRenderer>(true))
        if (part->material() == shared) part->setMaterial(own);
    } else {
      clothes->material()->mainTexture = ProceduralTextures::clothes(look.clothes);
    }
  }
  if (ClipPlayer* clips = model->addClipPlayer(*root, objects)) {
    clips->animator = root->getComponent<Animator>();
    clips->mapPose("death", "fall");
    clips->setHolds("sit");
    clips->setHolds("fall");
  }

  auto* pose = root->addComponent<PassengerPose>();
  pose->animator = root->getComponent<Animator>();
  pose->body = body;
  pose->mover = root->getComponent<PathMover>();
  // Seated, the shins hang straight down from the knees, so the hips come down to a shin's
  // length (and the ankle's height) over the floor the feet rest on.
  const float hips = heightOf(*model, "thigh_l"), knee = heightOf(*model, "shin_l"), ankle = heightOf(*model, "foot_l");
  if (hips > 0) pose->sitLowering = (hips - (knee - ankle) - kAnkleHeight) * gUnit;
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

GameObject* pickupZone(Engine& engine, GameObject* root, const glm::vec3& offset) {
  GameObject* zone = engine.createObject("pickup", root);
  zone->setTag("pickup");
  zone->transform().setLocalPosition(w(offset.x, offset.y, offset.z));
  auto* box = zone->addComponent<BoxCollider>();
  box->setTrigger(true);
  box->setSize(w(kPickupZoneWidth, kPickupZoneHeight, kPickupZoneWidth));
  box->setCenter(w(0, kPickupZoneHeight / 2, 0));
  marker(engine, zone, "offroadmarker", {1.0f, 0.78f, 0.1f});
  marker(engine, zone, "citymarker", {0.2f, 0.9f, 0.35f});
  return zone;
}

// The walk to the vehicle: from where the passenger waits onto the boarding path, then along it.
// The rickshaw's path is about 2 m; at 1.5 m/s a passenger waiting up to 2 m from its start is on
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

const Look kPedestrianLooks[] = {{"person_slim", 1}, {"person_woman", 3}, {"person_stocky", 0}, {"person_stocky", 2}};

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
    // Its hits and walk are the root's: nothing reads its limbs.
    if (auto* clips = root->getComponent<ClipPlayer>()) clips->poseOnlyWhenDrawn = true;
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
    for (int i = 0; i < kPassengerTextures; ++i) t.push_back(ProceduralTextures::clothPattern(i));
    return t;
  }();
  return textures;
}

Template firstPassengerTemplate(Handle<SmooothFollow> camera, float placedScale, const glm::vec3& zoneOffset,
                                bool dyed) {
  return Template("person", [camera, placedScale, zoneOffset, dyed](Engine& engine) {
    UnitScope unit(placedScale);
    GameObject* root = engine.createObject("person");
    root->setTag("person1");
    pickupZone(engine, root, zoneOffset);
    root->addComponent<Animator>()->setRuntimeAnimatorController(passengerAnimatorController());
    // The mover comes before the passenger component, so that once seated the pin to the seat is
    // the last word in each frame.
    PathMover* mover = walker(root);
    if (dyed) ++gPairs;
    const glm::vec4 dye = kDyes[(2 * gPairs) % kDyeCount];
    buildBody(engine, root, kFirstLook, dyed ? &dye : nullptr);
    shadow(engine, root);
    auto* passenger = root->addComponent<changeanimations>();
    passenger->spline1 = mover;
    passenger->smooth = sceneCamera(engine, camera);
    MiniMapContent::addItem(*root, MiniMapContent::kPassengerIcon);
    return root;
  });
}

Template companionPassengerTemplate(Handle<SmooothFollow> camera, float placedScale, bool dyed) {
  return Template("person2", [camera, placedScale, dyed](Engine& engine) {
    UnitScope unit(placedScale);
    GameObject* root = engine.createObject("person2");
    root->setTag("pickup2");
    shadow(engine, root);
    root->addComponent<Animator>()->setRuntimeAnimatorController(passengerAnimatorController());
    PathMover* mover = walker(root);
    const glm::vec4 dye = kDyes[(2 * gPairs + 5) % kDyeCount];
    buildBody(engine, root, kCompanionLook, dyed ? &dye : nullptr);
    auto* passenger = root->addComponent<changeanimationsother>();
    passenger->spline2 = mover;
    passenger->smooth = sceneCamera(engine, camera);
    MiniMapContent::addItem(*root, MiniMapContent::kPassengerIcon);
    return root;
  });
}

}  // namespace fm
