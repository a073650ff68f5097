#include "content/offroad/OffroadScene.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/ModelBuilder.h"
#include "content/minimap/MiniMapContent.h"
#include "content/offroad/OffroadAutopilot.h"
#include "content/offroad/OffroadCliffs.h"
#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadMapLayer.h"
#include "content/offroad/OffroadProps.h"
#include "content/GameplayScriptHooks.h"
#include "content/offroad/OffroadTerrain.h"
#include "content/offroad/OffroadTracks.h"
#include "content/offroad/RoadsideProps.h"
#include "content/overlays/GameHud.h"
#include "content/overlays/Overlays.h"
#include "content/passengers/PassengerTemplates.h"
#include "content/sounds/SoundLibrary.h"
#include "content/textures/ProceduralTextures.h"
#include "content/vehicles/OrbitCameraRig.h"
#include "content/vehicles/VehicleLayout.h"
#include "content/vehicles/VehicleModels.h"
#include "content/vehicles/VehicleRotators.h"
#include "content/vehicles/VehicleVariants.h"
#include "content/zones/DropPoint.h"
#include "menus/OverlayNames.h"
#include "missions/GameManager.h"
#include "missions/playercontrol.h"
#include "passengers/waterdetection.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/RunCache.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleController.h"
#include "platform/kit/VehicleTuning.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShadowBlob.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/TextureScroller.h"
#include "platform/ui/Text.h"
#include "state/constants.h"
#include "vehicle/KitHooks.h"
#include "vehicle/SmooothFollow.h"
#include "vehicle/WaterSplash.h"
#include "vehicle/WheelDust.h"
#include "vehicle/disablesmoothfollow.h"

namespace fm {

namespace {

using namespace OffroadLayout;

// --- camera: the chase view sits 6.5 m behind and 3 m above the rickshaw's origin ---
constexpr float kCameraDistance = 6.5f;
constexpr float kCameraHeight = 3.0f;
constexpr float kCameraHeightDamping = 4;
constexpr float kCameraRotationDamping = 5;
// The fixed view during boarding: front left of the rickshaw, where the passengers climb in.
constexpr glm::vec3 kViewpoint{-4.5f, 2.4f, 3.5f};

// The guide arrow floats this high above the rickshaw's origin, clear of the roof.
constexpr float kGuideArrowHeight = 2.7f;

// --- zones ---
// Canyon trigger boxes: this long along the canyon, from kCliffTriggerTop below the rim down past
// the floor, so that only a vehicle that has gone over the edge is inside one.
constexpr float kCliffTriggerLength = 20;
constexpr float kCliffTriggerTop = 5;
// Water trigger: from the bed up to this far above the surface, over the open water.
constexpr float kWaterTriggerAbove = 0.5f;
// The splash's own trigger: a sphere whose cap over the surface meets it at this fraction of the
// pond's radius (about the waterline on the shore's slope) and rises a few metres within a metre
// or two of it, so that a vehicle driving in splashes as its wheels meet the water, not metres
// later where the water is deep enough to fail the level.
constexpr float kSplashShore = 0.97f;
constexpr float kSplashSphere = 1.05f;  // its radius, in units of that waterline's

constexpr int kLevelCount = 10;

glm::vec3 ground(const glm::vec2& p, float above = 0) {
  return {p.x, OffroadTerrain::heightAt(p.x, p.y) + above, p.y};
}

// The offroad drop zone: the pad fills the 7 x 7 m trigger (the rickshaw is 1.2 x 2.5).
GameObject* buildOffroadDropPoint(Engine& e) {
  return buildDropPoint(e, DropPointLook{});
}

// Where the passengers go on the motorcycle rickshaw: the boarding path runs from beside its front
// left wheel, along its side, up onto the step beside seat 1, just outside the canopy (a passenger
// standing on the seat itself would put his head through it); sitting down moves him onto the seat.
// The boarding path's first point, which the waiting passenger's place is measured from.
constexpr glm::vec3 kBoardingStart{-2.2f, 0, 0.8f};
constexpr VehicleLayout::Measures kPassengerPlaces{
    .boardingPath = {kBoardingStart, glm::vec3(-1.4f, 0, -0.1f), glm::vec3(-0.95f, 0.1f, -0.5f),
                     glm::vec3(-0.8f, 0.25f, -0.55f)},
    .seat1 = {-0.28f, 0.62f, -0.55f},
    .seat2 = {0.28f, 0.62f, -0.55f},
    .alight = {-1.4f, 0, -0.4f}};

struct Vehicle {
  GameObject* root = nullptr;
  GameObject* viewpoint = nullptr;
  MeshRenderer* body = nullptr;
};

// The motorcycle rickshaw, tagged "Player". Its first five children are the passengers' places
// (VehicleLayout); the city alighting spot's child 0 is the city body, hidden here. The kit's parts
// come after them.
Vehicle buildVehicle(Engine& e) {
  Vehicle v;
  GameObject* root = e.createObject("qingchi");
  root->setTag("Player");
  v.root = root;
  GameObject* cityAlight = VehicleLayout::build(e, *root, kPassengerPlaces).cityAlight;
  e.createObject("citybody", cityAlight)->setActive(false);

  VehicleTuning tuning = VehicleTuning::offroadRickshaw();
  tuning.engineClip = "engine";
  tuning.crashClip = "crash";
  tuning.gearClip = "click";
  tuning.skidClip = "skid";
  tuning.brakeClip = "brake";
  tuning.windClip = "wind";
  // The model: paintwork, trim, wheels, handlebar and driver, in the chosen variant's colours.
  GameObject* bodyObject = buildVehicleModel(e, *root, VehicleMode::Offroad,
                                             vehicleVariant(VehicleMode::Offroad, constants::currentplayer));
  bodyObject->setTag("qingchimaterial");
  v.body = bodyObject->getComponent<MeshRenderer>();

  v.viewpoint = e.createObject("viewpoint", root);
  v.viewpoint->transform().setLocalPosition(kViewpoint);

  VehicleBuilder::buildInto(*root, tuning);
  // Each wheel watches for water: its ground check and a sensor the size of the tyre.
  for (const char* name : {"FrontWheel", "RearWheelLeft", "RearWheelRight"})
    for (GameObject* o : e.objects())
      if (o->name() == name && o->transform().isChildOf(root->transform())) {
        auto* sensor = o->addComponent<SphereCollider>();
        sensor->setRadius(tuning.wheelRadius);
        sensor->setTrigger(true);
        sensor->setReportsToBody(false);
        o->addComponent<waterdetection>();
      }
  VehicleRotators::attach(*root);
  VehicleRotators::addGuideArrow(e, *root, kGuideArrowHeight);
  root->addComponent<playercontrol>();
  root->addComponent<OffroadAutopilot>();
  // The medium quality tier's shadow: about the rickshaw's length across.
  root->addComponent<ShadowBlob>()->radius = 1.5f;
  return v;
}

// Droplets and foam where the rickshaw meets the water, dust behind its rear wheels on the tracks.
void addSplashAndDust(Engine& e, GameObject& vehicle) {
  const MeshPtr puff = MeshBuilder().sphere(0.5f, 6, 10).build("puff");
  auto emitter = [&](const char* name, glm::vec4 colour, int capacity) {
    auto* p = e.createObject(name, &vehicle)->addComponent<ParticleEmitter>();
    p->mesh = puff;
    p->color = colour;
    p->capacity = capacity;
    return p;
  };
  ParticleEmitter* droplets = emitter("splashdroplets", {0.82f, 0.91f, 1.0f, 0.9f}, 48);
  droplets->lifetime = 1.1f;
  droplets->startSize = 0.2f;
  droplets->endSize = 0.08f;
  ParticleEmitter* foam = emitter("splashfoam", {0.95f, 0.98f, 1.0f, 0.45f}, 12);
  foam->lifetime = 1.6f;
  foam->startSize = 0.6f;
  foam->endSize = 1.8f;
  foam->gravity = 0;
  foam->drag = 1.5f;
  auto* splash = vehicle.addComponent<WaterSplash>();
  splash->droplets = droplets;
  splash->foam = foam;

  // Soft puffs: three crossed cards of a round, edge-fading sprite, seen from both sides, so that
  // from any camera they read as haze thinning out as it spreads rather than as discs.
  MeshBuilder cards;
  // The upright cards stand at 45 degrees to the world's axes (particles keep the world's turn),
  // so that a camera looking along a track that runs north, south, east or west sees neither edge
  // on, as a streak.
  for (const glm::vec3& turn : {glm::vec3(90, 45, 0), glm::vec3(-90, 45, 0), glm::vec3(90, 135, 0),
                                glm::vec3(-90, 135, 0), glm::vec3(0, 0, 0), glm::vec3(180, 0, 0)})
    cards.plane({1, 1}, 1, {1, 1}, MeshBuilder::pose({0, 0, 0}, turn));
  ParticleEmitter* dust = emitter("wheeldust", {0.80f, 0.70f, 0.54f, 0.62f}, 40);
  dust->mesh = cards.build("dustpuff");
  dust->texture = ProceduralTextures::puff();
  dust->lifetime = 1.4f;
  dust->startSize = 0.5f;
  dust->endSize = 1.9f;
  dust->gravity = 0.35f;
  dust->drag = 1.8f;
  auto* wheels = vehicle.addComponent<WheelDust>();
  wheels->dust = dust;
  wheels->dusty = [](float x, float z) { return OffroadTerrain::onTrack(x, z); };
  for (GameObject* o : e.objects())
    if ((o->name() == "RearWheelLeft" || o->name() == "RearWheelRight") && o->transform().isChildOf(vehicle.transform()))
      if (auto* w = o->getComponent<WheelCollider>()) wheels->wheels.push_back(w);
}

// Ponds: a rippled surface of sky-tinted water with bright crests sliding over it the other way.
void buildPonds(Engine& e) {
  const MaterialPtr water = makeMaterial({1, 1, 1, 0.86f}, ProceduralTextures::water(), "water");
  water->unlit = true;
  const MaterialPtr glint = makeMaterial({1, 1, 1, 0.6f}, ProceduralTextures::waterGlint(), "waterglint");
  glint->unlit = true;
  GameObject* motion = e.createObject("WaterMotion");
  auto* ripples = motion->addComponent<TextureScroller>();
  ripples->material = water;
  ripples->velocity = {0.015f, 0.04f};
  auto* crests = motion->addComponent<TextureScroller>();
  crests->material = glint;
  crests->velocity = {-0.03f, -0.022f};
  for (std::size_t i = 0; i < kPonds.size(); ++i) {
    const Pond& pond = kPonds[i];
    const float level = OffroadTerrain::pondLevel(static_cast<int>(i));
    GameObject* o = e.createObject("Water");
    o->setTag("Water");
    o->transform().setPosition({pond.centre.x, level, pond.centre.y});
    // A square well inside the round shore: all over it the water is at least 0.6 m deep.
    const float side = pond.radius * 1.2f;
    auto* box = o->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({side, 4, side});
    box->setCenter({0, kWaterTriggerAbove - 2, 0});
    const float span = pond.radius * 2.3f;
    MeshBuilder surface;
    surface.plane({span, span}, 1, {span / 9, span / 9});
    o->addComponent<MeshRenderer>(surface.build("pond"), water)->setCastShadows(false);
    GameObject* waterline = e.createObject("WaterSurface", o);
    waterline->setTag("WaterSurface");
    const float shore = pond.radius * kSplashShore, sphere = shore * kSplashSphere;
    auto* splash = waterline->addComponent<SphereCollider>();
    splash->setTrigger(true);
    splash->setRadius(sphere);
    splash->setCenter({0, -std::sqrt(sphere * sphere - shore * shore), 0});
    GameObject* shimmer = e.createObject("WaterGlint", o);
    shimmer->transform().setLocalPosition({0, 0.04f, 0});
    MeshBuilder crestPlane;
    crestPlane.plane({span, span}, 1, {span / 4, span / 4});
    shimmer->addComponent<MeshRenderer>(crestPlane.build("pondglint"), glint)->setCastShadows(false);
    auto* lapping = o->addComponent<AudioSource>();
    lapping->setClip(e.audio().findClip("water"));
    lapping->setLoop(true);
    lapping->setSpatialBlend(1);
    lapping->setMinDistance(5);
    lapping->setMaxDistance(60);
    lapping->setVolume(0.6f);
  }
}

void buildCanyons(Engine& e) {
  for (const Canyon& c : kCanyons) {
    const float length = glm::length(c.to - c.from);
    const float yaw = yawFromTo(c.from, c.to);
    for (float d = kCliffTriggerLength / 2; d < length; d += kCliffTriggerLength) {
      const glm::vec2 p = c.from + (c.to - c.from) * (d / length);
      const float floor = OffroadTerrain::heightAt(p.x, p.y);
      const float rim = floor + OffroadTerrain::kCanyonDepth;
      GameObject* o = e.createObject("cliff");
      o->setTag("cliff");
      o->transform().setPosition({p.x, rim - kCliffTriggerTop, p.y});
      o->transform().setEulerAngles({0, yaw, 0});
      auto* box = o->addComponent<BoxCollider>();
      box->setTrigger(true);
      const float depth = OffroadTerrain::kCanyonDepth - kCliffTriggerTop + 3;
      box->setSize({2 * (c.halfWidth - 3), depth, kCliffTriggerLength});
      box->setCenter({0, -depth / 2, 0});
    }
  }
}

void buildOffroadScene(Engine& e) {
  RunCache::of(e).keepOnly("offroad.");
  // The ground builds on worker threads while the textures and sounds are made here.
  OffroadTerrain::prepare(e);
  RenderSettings& look = RenderSettings::of(e);
  look.setFog(true);
  look.setFogDensity(0.004f);
  // A light blue haze at the horizon under a deeper blue sky; the fog is the haze.
  look.setFogColor({0.70f, 0.79f, 0.89f});
  look.setSkyColor({0.27f, 0.50f, 0.86f});
  TextureLibrary& textures = TextureLibrary::of(e);
  if (!textures.contains("ring")) ProceduralTextures::registerAll(textures);
  SoundLibrary::of(e);

  GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({50, -35, 0});
  sun->addComponent<Light>();

  OffroadTerrain::build(e);
  buildPonds(e);
  buildCanyons(e);
  RoadsideProps::build(e);

  OffroadTracks::build(e);
  OffroadProps::build(e);
  OffroadCliffs::build(e);
  // Route signs beside the legs of the levels that start at slots 2 and 1.
  GameObject* arrows1 = e.createObject("arrows1");
  OffroadProps::addRouteSigns(e, *arrows1, 2);
  GameObject* arrows2 = e.createObject("arrows2");
  OffroadProps::addRouteSigns(e, *arrows2, 1);

  std::vector<Handle<GameObject>> pickups, drops, slots;
  for (int n = 0; n < kLevelCount; ++n) {
    const Level& level = kLevels[n];
    const float heading = yawFromTo(level.pickup, level.drop);
    // The rickshaw is turned to the pickup's heading - 90 while boarding and to the drop's + 90 at
    // the drop: both face it along the leg to the drop.
    GameObject* p = e.createObject("levelspickuppoint" + std::to_string(n + 1));
    p->transform().setPosition(ground(level.pickup));
    p->transform().setLocalEulerAngles({0, heading + 90, 0});
    pickups.push_back(p);
    GameObject* d = e.createObject("levelsdroppoint" + std::to_string(n + 1));
    d->transform().setPosition(ground(level.drop));
    d->transform().setLocalEulerAngles({0, heading - 90, 0});
    drops.push_back(d);
  }
  for (std::size_t s = 0; s < kSlots.size(); ++s) {
    // Each slot faces the mean direction of its levels' pickups.
    glm::vec2 toward(0);
    for (const Level& level : kLevels)
      if (level.slot == static_cast<int>(s)) toward += glm::normalize(level.pickup - kSlots[s]);
    GameObject* slot = e.createObject("playerlevelpos" + std::to_string(s));
    slot->transform().setPosition(ground(kSlots[s], 0.05f));
    slot->transform().setLocalEulerAngles({0, yawFromTo({0, 0}, toward), 0});
    slots.push_back(slot);
  }

  const Vehicle vehicle = buildVehicle(e);

  GameObject* camera = e.createObject("Camera");
  camera->setTag("MainCamera");
  camera->transform().setPosition(ground(kSlots[0], kCameraHeight) - glm::vec3(0, 0, kCameraDistance));
  auto* view = camera->addComponent<Camera>();
  view->setFieldOfView(60);
  view->setFarClip(900);
  camera->addComponent<AudioListener>();
  auto* chase = camera->addComponent<SmooothFollow>();
  chase->distance = kCameraDistance;
  chase->height = kCameraHeight;
  chase->heightDamping = kCameraHeightDamping;
  chase->rotationDamping = kCameraRotationDamping;
  chase->target = vehicle.root;
  auto* fixedView = camera->addComponent<disablesmoothfollow>();
  fixedView->point = vehicle.viewpoint;
  fixedView->target = vehicle.root;
  fixedView->setEnabled(false);

  const GameHud::Parts hud = GameHud::build(e);
  MiniMapContent::DrawnMap drawnMap;
  drawnMap.layer = OffroadMapLayer::build(e);
  drawnMap.lift = OffroadMapLayer::kLift;
  drawnMap.groundAt = [](float x, float z) { return OffroadTerrain::heightAt(x, z); };
  MiniMapContent::build(e, *hud.panel, *vehicle.root, MiniMapContent::kCornerOffset, &drawnMap);
  OrbitCameraRig::build(e, *camera, *chase, *vehicle.root, *hud.panel,
                        OrbitCameraRig::standardViews(kCameraDistance, kCameraHeight));
  MiniMapContent::addPlayerItem(*vehicle.root);
  createPauseButton(e);

  auto* control = vehicle.root->getComponent<playercontrol>();
  control->score = hud.score;
  control->smooth = chase;
  addSplashAndDust(e, *vehicle.root);
  GameObject* splash = e.createObject("watereffect", vehicle.root);
  control->watereffect = splash->addComponent<AudioSource>();
  control->watereffect->setPlayOnAwake(false);
  control->watereffect->setClip(e.audio().findClip("splash"));

  GameObject* musicObject = e.createObject("music");
  auto* music = musicObject->addComponent<AudioSource>();
  music->setClip(e.audio().findClip("levelmusic"));
  music->setLoop(true);

  auto* director = e.createObject("GameManager")->addComponent<GameManager>();
  director->player = vehicle.root;
  director->levelspickuppoint = pickups;
  director->levelsdroppoint = drops;
  director->playerlevelpos = slots;
  // The passenger waits as far beyond the boarding path's start as the zone's centre lies short of
  // it, so that the walk from the wait to the path is as long as from the middle of a rickshaw
  // parked in the middle of the zone, and the rickshaw stops beside the passenger, not on them.
  // While boarding the rickshaw faces the pickup's yaw - 90: the passenger's +z is the rickshaw's
  // right and +x its back, so the zone lies -2 x the path start's side and length from the wait.
  const glm::vec3 zoneFromWait{2 * kBoardingStart.z, 0, -2 * kBoardingStart.x};
  director->person = firstPassengerTemplate(chase, 0.7f, zoneFromWait, true);
  director->person2 = companionPassengerTemplate(chase, 0.7f, true);
  for (const VehicleVariant& variant : vehicleVariants(VehicleMode::Offroad))
    director->playertexture.push_back(ProceduralTextures::vehicleBody(variant));
  director->droppoint = Template("droppoint", buildOffroadDropPoint);
  director->TimerText = hud.timer;
  director->music = music;
  director->personmaterial = passengerTextures();
  director->person2anim = companionAnimatorController();
  director->allsounds = hud.allsounds;
  director->arrows1 = arrows1;
  director->arrows2 = arrows2;
}

}  // namespace

void registerOffroadScene(Engine& engine) {
  engine.registerScene(OverlayNames::kOffroadScene, buildOffroadScene);
  installKitHooks(KitSettings::of(engine));
  installGameplayScriptHooks(engine);
}

}  // namespace fm
