#include "content/city/CityScene.h"

#include <string>
#include <vector>

#include "content/city/CityAutopilot.h"
#include "content/GameplayScriptHooks.h"
#include "content/city/CityLayout.h"
#include "content/city/CityStreets.h"
#include "content/city/CityTraffic.h"
#include "content/meshes/MeshBuilder.h"
#include "content/meshes/ModelBuilder.h"
#include "content/minimap/MiniMapContent.h"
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
#include "missions/playercontrol.h"
#include "missions/spawner.h"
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
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/constants.h"
#include "vehicle/KitHooks.h"
#include "vehicle/SmooothFollow.h"
#include "vehicle/disablesmoothfollow.h"
#include "vehicle/inputcontrols.h"

namespace fm {

namespace {

using namespace CityLayout;

// --- camera: the chase view sits 6 m behind and 2.8 m above the rickshaw's origin ---
constexpr float kCameraDistance = 6.0f;
constexpr float kCameraHeight = 2.8f;
constexpr float kCameraHeightDamping = 4;
constexpr float kCameraRotationDamping = 5;
// The fixed view during boarding: front left of the rickshaw, where the passengers climb in.
constexpr glm::vec3 kViewpoint{-4.5f, 2.2f, 3.5f};

// The guide arrow floats this high above the rickshaw's origin: clear of the canopy, and in the
// chase view below the timer at the top of the screen.
constexpr float kGuideArrowHeight = 2.5f;

// The city's drop zone: a pad a metre inside the 7 x 7 m trigger (the rickshaw is 1.3 x 2.6), so
// its edge reads at the kerb, and a fainter column seen from down the street.
GameObject* buildCityDropPoint(Engine& e) {
  return buildDropPoint(e, {.zoneSize = {7, 4, 7}, .padInset = 1, .padHeight = 0.06f, .beamAlpha = 0.5f});
}

// Where the passengers go on the auto-rickshaw: the boarding path runs from beside its front left
// corner, along its side, up into the cab behind the driver.
constexpr VehicleLayout::Measures kPassengerPlaces{
    .boardingPath = {glm::vec3(-2.2f, 0, 0.8f), glm::vec3(-1.3f, 0, -0.2f), glm::vec3(-0.75f, 0.25f, -0.55f),
                     glm::vec3(-0.28f, 0.45f, -0.6f)},
    .seat1 = {-0.28f, 0.45f, -0.6f},
    .seat2 = {0.28f, 0.45f, -0.6f},
    .alight = {-1.4f, 0, -0.5f}};

struct Vehicle {
  GameObject* root = nullptr;
  GameObject* viewpoint = nullptr;
};

// The auto-rickshaw, tagged "Player". Its first five children are the passengers' places
// (VehicleLayout); the city alighting spot's child 0 is the painted body. The kit's parts come
// after them.
Vehicle buildVehicle(Engine& e) {
  Vehicle v;
  GameObject* root = e.createObject("autorickshaw");
  root->setTag("Player");
  v.root = root;
  GameObject* cityAlight = VehicleLayout::build(e, *root, kPassengerPlaces).cityAlight;

  // The model hangs under the city alighting spot, placed back at the vehicle's origin: its
  // "body" is that spot's child 0, the renderer the director repaints by `currentplayer`.
  GameObject* body = buildVehicleModel(e, *cityAlight, VehicleMode::City,
                                       vehicleVariant(VehicleMode::City, constants::currentplayer));
  body->transform().setLocalPosition(body->transform().localPosition() + glm::vec3(1.4f, 0, 0.5f));
  auto partNamed = [&](const char* name) -> GameObject* {
    for (GameObject* o : e.objects())
      if (o->name() == name && o->transform().isChildOf(body->transform())) return o;
    return body;
  };

  v.viewpoint = e.createObject("viewpoint", root);
  v.viewpoint->transform().setLocalPosition(kViewpoint);

  VehicleTuning tuning = VehicleTuning::autoRickshaw();
  tuning.engineClip = "engine";
  tuning.crashClip = "crash";
  tuning.gearClip = "click";
  tuning.skidClip = "skid";
  tuning.brakeClip = "brake";
  tuning.windClip = "wind";
  VehicleController* controller = VehicleBuilder::buildInto(*root, tuning);
  // The three parts a crash dents: the paintwork, the chassis with its windscreen and the handlebar.
  controller->deformableParts = {body, partNamed("chassis"), partNamed("handlebar")};
  VehicleRotators::attach(*root);
  VehicleRotators::addGuideArrow(e, *root, kGuideArrowHeight);
  root->addComponent<playercontrol>();
  root->addComponent<CityAutopilot>();
  return v;
}

glm::vec3 onGround(const glm::vec2& p, float y = 0) {
  return {p.x, y, p.y};
}

AudioSource* sound(Engine& e, GameObject& parent, const char* name, const char* clip, bool loop = false) {
  auto* source = e.createObject(name, &parent)->addComponent<AudioSource>();
  source->setPlayOnAwake(false);
  source->setClip(e.audio().findClip(clip));
  source->setLoop(loop);
  return source;
}

void buildCityScene(Engine& e) {
  RunCache::of(e).keepOnly("city.");
  RenderSettings& look = RenderSettings::of(e);
  look.setFog(true);
  look.setFogDensity(0.0035f);
  look.setFogColor({0.78f, 0.80f, 0.84f});
  TextureLibrary& textures = TextureLibrary::of(e);
  if (!textures.contains("ring")) ProceduralTextures::registerAll(textures);
  SoundLibrary::of(e);

  GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({55, -30, 0});
  sun->addComponent<Light>();

  CityStreets::build(e);

  std::vector<Handle<GameObject>> pickups, drops;
  for (std::size_t n = 0; n < kDeliveries.size(); ++n) {
    const Delivery& d = kDeliveries[n];
    GameObject* p = e.createObject("pickuppoint" + std::to_string(n));
    p->transform().setPosition(onGround(waitingSpot(d.pickup), kSidewalkHeight));
    p->transform().setLocalEulerAngles({0, d.pickup.heading + 90, 0});
    pickups.push_back(p);
    GameObject* q = e.createObject("droppoint" + std::to_string(n));
    q->transform().setPosition(onGround(parkingSpot(d.drop)));
    q->transform().setLocalEulerAngles({0, d.drop.heading + 90, 0});
    drops.push_back(q);
  }

  const std::span<const VehicleVariant> variants = vehicleVariants(VehicleMode::City);
  const Vehicle vehicle = buildVehicle(e);
  vehicle.root->transform().setPosition(onGround(laneSpot(kSpawn), 0.05f));
  vehicle.root->transform().setLocalEulerAngles({0, kSpawn.heading, 0});

  GameObject* camera = e.createObject("Camera");
  camera->setTag("MainCamera");
  camera->transform().setPosition(vehicle.root->transform().position() +
                                  glm::vec3(0, kCameraHeight, -kCameraDistance));
  auto* view = camera->addComponent<Camera>();
  view->setFieldOfView(60);
  view->setFarClip(600);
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

  const GameHud::Options hudParts{.damageBar = true, .deliveries = true, .steeringMode = true, .farePanel = true};
  const GameHud::Parts hud = GameHud::build(e, hudParts);
  // The reverse flag's own handlers (the brake button already holds it through the kit's hook).
  hud.controls->addComponent<inputcontrols>();
  // The corner map under the damage bar.
  MiniMapContent::build(e, *hud.panel, *vehicle.root, GameHud::mapCorner(hudParts));
  MiniMapContent::addPlayerItem(*vehicle.root);
  OrbitCameraRig::build(e, *camera, *chase, *vehicle.root, *hud.panel,
                        OrbitCameraRig::standardViews(kCameraDistance, kCameraHeight));
  createPauseButton(e);

  auto* control = vehicle.root->getComponent<playercontrol>();
  control->score = hud.score;
  control->targetsCompleted = hud.targetsCompleted;
  control->smooth = chase;
  control->targetspanel = hud.targetspanel;
  control->rewardtext = hud.rewardtext;
  control->collect = hud.collect;
  control->parkingcomplete = sound(e, *vehicle.root, "parkingcomplete", "click");
  control->hitsound = sound(e, *vehicle.root, "hitsound", "hit");
  control->watereffect = sound(e, *vehicle.root, "watereffect", "splash");
  control->coinsfalling = sound(e, *vehicle.root, "coinsfalling", "coins", true);
  hud.ok->onClick().addListener(control, &playercontrol::ok);

  GameObject* musicObject = e.createObject("music");
  auto* music = musicObject->addComponent<AudioSource>();
  music->setClip(e.audio().findClip("citymusic"));
  music->setLoop(true);

  CityTraffic::build(e);

  auto* director = e.createObject("spawner")->addComponent<spawner>();
  director->pickuppoints = pickups;
  director->Droppoints = drops;
  for (int i = 0; i < ProceduralTextures::kClothesVariants; ++i)
    director->pickupmaterial.push_back(
        makeMaterial({1, 1, 1, 1}, ProceduralTextures::clothes(i), "clothes" + std::to_string(i)));
  director->person1 = firstPassengerTemplate(chase, 1);
  director->person2 = companionPassengerTemplate(chase, 1);
  director->dropoint = Template("dropoint", buildCityDropPoint);
  director->music = music;
  for (const VehicleVariant& variant : variants)
    director->Rickshawmaterials.push_back(ProceduralTextures::vehicleBody(variant));
}

}  // namespace

void registerCityScene(Engine& engine) {
  engine.registerScene(OverlayNames::kCityScene, buildCityScene);
  installKitHooks(KitSettings::of(engine));
  installGameplayScriptHooks(engine);
}

}  // namespace fm
