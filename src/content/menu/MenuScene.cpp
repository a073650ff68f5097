#include "content/menu/MenuScene.h"

#include <array>
#include <glm/gtx/quaternion.hpp>
#include <string>
#include <vector>

#include "content/menu/MenuModels.h"
#include "content/menu/MenuOverlays.h"
#include "content/meshes/MeshBuilder.h"
#include "content/meshes/ModelBuilder.h"
#include "content/overlays/Overlays.h"
#include "content/passengers/PassengerTemplates.h"
#include "content/sounds/SoundLibrary.h"
#include "content/sounds/SoundMixer.h"
#include "content/textures/ProceduralTextures.h"
#include "content/vehicles/VehicleRotators.h"
#include "content/vehicles/VehicleVariants.h"
#include "menus/MenuHandler.h"
#include "menus/OverlayNames.h"
#include "menus/vehiclesenabler.h"
#include "passengers/moveforward.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"

namespace fm {

namespace {

// The street, in scene units: the diorama is a tenth of life size, so a 4 m car is 0.4 long.
constexpr float kSegmentLength = 12;
constexpr float kRoadWidth = 1.0f;
constexpr float kStreetSpeed = 0.8f;          // the street vehicle, units per second
constexpr glm::vec3 kStreetStart{0.25f, 0.0f, -2.0f};  // left lane, past part1's volume
constexpr float kDiorama = 0.1f;

// The garage stands far from the street, so neither camera sees the other set.
constexpr glm::vec3 kGarage{100, 0, 0};
constexpr float kVariantSpacing = 5;
constexpr float kDisplayYaw = -30;  // the models show their front three-quarters to the camera
const glm::vec3 kCameraFromVariant{2.0f, 1.6f, 4.6f};
const glm::vec3 kLookFromVariant{0.0f, 0.75f, 0.0f};

MaterialPtr colour(glm::vec3 c, const char* name) { return makeMaterial({c, 1}, nullptr, name); }

// One road segment: asphalt, kerbs and pavements, and a row of houses on each side, reaching from
// its origin kSegmentLength along minus Z. Its trigger volume, tagged like the object, lies across
// the road at the near end, so the street vehicle enters it as it drives onto the segment.
GameObject* buildSegment(Engine& e, const char* tag, float z, int seed) {
  GameObject* segment = e.createObject(tag);
  segment->setTag(tag);
  segment->transform().setPosition({0, 0, z});
  auto* volume = segment->addComponent<BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({3, 1, 0.2f});
  volume->setCenter({0, 0.5f, 0});

  MeshBuilder road;
  road.plane({kRoadWidth, kSegmentLength}, 1, {1, kSegmentLength / kRoadWidth},
             MeshBuilder::pose({0, 0, -kSegmentLength / 2}));
  segment->addComponent<MeshRenderer>(
      road.build("streetroad"), makeMaterial({1, 1, 1, 1}, TextureLibrary::of(e).find("road"), "streetroad"));
  ModelBuilder m(e, segment);
  const MaterialPtr kerb = colour({0.62f, 0.60f, 0.56f}, "streetkerb");
  const MaterialPtr grass = colour({0.30f, 0.45f, 0.22f}, "streetgrass");
  static const std::array<glm::vec3, 5> kWalls{{{0.85f, 0.62f, 0.42f},
                                                {0.92f, 0.86f, 0.70f},
                                                {0.60f, 0.72f, 0.78f},
                                                {0.88f, 0.55f, 0.50f},
                                                {0.75f, 0.80f, 0.60f}}};
  for (float side : {-1.0f, 1.0f}) {
    m.box("pavement", kerb, {side * 0.8f, 0.02f, -kSegmentLength / 2}, {0.6f, 0.04f, kSegmentLength});
    m.box("verge", grass, {side * 2.6f, -0.01f, -kSegmentLength / 2}, {3.0f, 0.02f, kSegmentLength});
    for (int k = 0; k < 6; ++k) {
      const int pick = (seed * 7 + k * 3 + (side > 0 ? 1 : 0)) % static_cast<int>(kWalls.size());
      const float height = 0.45f + 0.25f * static_cast<float>((seed + k * 5 + (side > 0 ? 2 : 0)) % 4);
      const float zc = -1.0f - 2.0f * static_cast<float>(k);
      m.box("house", colour(kWalls[pick], "streethouse"), {side * 1.75f, height / 2, zc}, {0.9f, height, 1.6f});
      m.box("roof", colour({0.45f, 0.22f, 0.16f}, "streetroof"), {side * 1.75f, height + 0.03f, zc},
            {1.0f, 0.06f, 1.7f});
    }
  }
  return segment;
}

struct Street {
  GameObject* vehicle = nullptr;
  GameObject* camera = nullptr;
};

Street buildStreet(Engine& e) {
  GameObject* part1 = buildSegment(e, "part1", 0, 1);
  GameObject* part2 = buildSegment(e, "part2", -kSegmentLength, 2);

  Street s;
  // The street vehicle drives along its local up axis, so it lies turned with up along minus Z.
  GameObject* vehicle = e.createObject("mainmenurickshaw");
  vehicle->setTag("Player");
  vehicle->transform().setPosition(kStreetStart);
  vehicle->transform().setLocalRotation(glm::rotation(glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)));
  buildMenuVehicle(e, *vehicle, VehicleMode::City, vehicleVariants(VehicleMode::City)[0], 180, kDiorama);
  VehicleRotators::spinWheels(*vehicle);
  vehicle->addComponent<Rigidbody>()->setKinematic(true);
  auto* body = vehicle->addComponent<BoxCollider>();
  body->setTrigger(true);
  body->setSize({0.15f, 0.3f, 0.15f});
  auto* drive = vehicle->addComponent<moveforward>();
  drive->speed = kStreetSpeed;
  drive->part1 = part1;
  drive->part2 = part2;
  drive->distance = 2 * kSegmentLength;
  // The paints and clothes the library already holds (drawing them again costs more than the scene).
  TextureLibrary& textures = TextureLibrary::of(e);
  for (const VehicleVariant& v : vehicleVariants(VehicleMode::City))
    drive->rickshawtexture.push_back(textures.find("body_" + std::string(v.name), &e.log()));
  // A fourth look: the street's own rickshaws are drawn from four paints.
  drive->rickshawtexture.push_back(
      textures.find("body_" + std::string(vehicleVariants(VehicleMode::Offroad)[0].name), &e.log()));
  for (int k = 0; k < 4; ++k) drive->cars.push_back(streetCarTemplate(k));
  for (int k = 0; k < 4; ++k)
    drive->pesdestrianmaterial.push_back(textures.find("clothes" + std::to_string(k * 2 + 1), &e.log()));
  // The passers-by are the city's pedestrians, walking; the street scales them to a tenth.
  drive->pedestrian = pedestrianTemplate(0);
  drive->anim = pedestrianAnimatorController();

  // Spawn points ride with the vehicle: oncoming cars in the other lane, people on both pavements.
  GameObject* pos = e.createObject("pos", vehicle);
  pos->transform().setPosition(kStreetStart + glm::vec3(-0.5f, 0, -8));
  pos->transform().setRotation(glm::quat(1, 0, 0, 0));
  drive->pos = pos;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* spot = e.createObject("personpos", vehicle);
    spot->transform().setPosition(glm::vec3(side * 0.8f, 0.04f, kStreetStart.z - 4.5f + side * 0.7f));
    spot->transform().setEulerAngles({0, 180, 0});
    drive->personpos.push_back(spot);
  }
  s.vehicle = vehicle;

  GameObject* camera = e.createObject("menucamera", vehicle);
  camera->setTag("MainCamera");
  camera->transform().setPosition(kStreetStart + glm::vec3(0.55f, 0.36f, 0.85f));
  camera->transform().lookAt(kStreetStart + glm::vec3(-0.15f, 0.08f, -0.9f));
  auto* view = camera->addComponent<Camera>();
  view->setFieldOfView(55);
  view->setNearClip(0.02f);
  view->setFarClip(60);
  camera->addComponent<AudioListener>();
  s.camera = camera;
  return s;
}

// The garage room and both garage sets; fills the display's sets, points and camera.
void buildGarage(Engine& e, vehiclesenabler& garage) {
  GameObject* room = e.createObject("garage");
  room->transform().setPosition(kGarage);
  ModelBuilder m(e, room);
  m.box("floor", colour({0.34f, 0.35f, 0.37f}, "garagefloor"), {0, -0.05f, 0}, {24, 0.1f, 14});
  m.box("backwall", colour({0.72f, 0.66f, 0.56f}, "garagewall"), {0, 3, -4}, {24, 6, 0.2f});
  for (float x : {-12.0f, 12.0f}) m.box("sidewall", colour({0.66f, 0.60f, 0.52f}, "garagewall"), {x, 3, 2}, {0.2f, 6, 12});
  for (int k = 0; k < 3; ++k) {
    const float x = (static_cast<float>(k) - 1) * kVariantSpacing;
    m.cylinder("plinth", colour({0.20f, 0.21f, 0.24f}, "garageplinth"), {x, 0.02f, 0}, {3.4f, 0.06f, 3.4f});
    m.box("stripe", colour({0.96f, 0.70f, 0.12f}, "garagestripe"), {x, 2.6f, -3.88f}, {2.6f, 0.12f, 0.02f});
  }

  // The models turn about their local Z, so each stands with local Z up.
  const glm::quat zUp = glm::rotation(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  for (VehicleMode mode : {VehicleMode::City, VehicleMode::Offroad}) {
    const bool city = mode == VehicleMode::City;
    GameObject* set = e.createObject(city ? "rickshawmenu" : "qingchimenu");
    set->transform().setPosition(kGarage);
    int k = 0;
    for (const VehicleVariant& v : vehicleVariants(mode)) {
      const glm::vec3 at = kGarage + glm::vec3((static_cast<float>(k) - 1) * kVariantSpacing, 0.05f, 0);
      GameObject* model = e.createObject(std::string(v.name), set);
      model->transform().setPosition(at);
      model->transform().setLocalRotation(zUp);
      buildMenuVehicle(e, *model, mode, v, kDisplayYaw, 1);
      GameObject* point = e.createObject(std::string(v.name) + "point");
      point->transform().setPosition(at + kCameraFromVariant);
      GameObject* look = e.createObject(std::string(v.name) + "lookat");
      look->transform().setPosition(at + kLookFromVariant);
      (city ? garage.points : garage.otherpoints).push_back(point);
      (city ? garage.lookatpoints : garage.otherlookatpoints).push_back(look);
      ++k;
    }
    set->setActive(false);
    (city ? garage.rickshawmenu : garage.qingchimenu) = set;
  }

  GameObject* cam = e.createObject("cam");
  cam->setTag("MainCamera");
  cam->transform().setPosition(garage.points.front()->transform().position());
  cam->transform().lookAt(garage.lookatpoints.front()->transform().position());
  auto* view = cam->addComponent<Camera>();
  view->setFieldOfView(50);
  view->setFarClip(80);
  cam->addComponent<AudioListener>();
  cam->setActive(false);
  garage.cam = cam;
}

void buildMenuScene(Engine& e) {
  TextureLibrary& textures = TextureLibrary::of(e);
  if (!textures.contains("ring")) ProceduralTextures::registerAll(textures);
  SoundLibrary::of(e);
  AudioMixer& mixer = soundMixer(e.audio());
  RenderSettings::of(e).setFog(false);

  GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({50, -35, 0});
  sun->addComponent<Light>();

  e.createObject("MenuHandler")->addComponent<MenuHandler>();
  auto* garage = e.createObject("vehiclesenabler")->addComponent<vehiclesenabler>();
  const Street street = buildStreet(e);
  garage->mainmenurickshaw = street.vehicle;
  garage->menucamera = street.camera;
  buildGarage(e, *garage);

  GameObject* music = e.createObject("menusound");
  music->setTag("menusound");
  auto* source = music->addComponent<AudioSource>();
  source->setClip(e.audio().findClip("menumusic"));
  source->setLoop(true);
  source->setOutputAudioMixerGroup(mixer.findGroup("Music"));
  source->play();
  createButtonSound(e);

  e.instantiate(OverlayNames::MainMenuResource);
}

}  // namespace

void registerMenuScene(Engine& engine) {
  registerMenuOverlays(engine);
  engine.registerScene(OverlayNames::kMenuScene, buildMenuScene);
}

}  // namespace fm
