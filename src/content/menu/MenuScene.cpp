#include "content/menu/MenuScene.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/gtx/quaternion.hpp>
#include <iterator>
#include <string>
#include <vector>

#include "content/menu/MenuModels.h"
#include "content/menu/MenuOverlays.h"
#include "content/menu/MenuPictures.h"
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
#include "platform/core/RunCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"

namespace fm {

namespace {

// The street, in scene units: the diorama is a tenth of life size, so a 4 m car is 0.4 long.
constexpr float kSegmentLength = 12;
constexpr float kRoadWidth = 1.0f;
constexpr float kStreetSpeed = 0.8f;                   // the street vehicle, units per second
constexpr glm::vec3 kStreetStart{0.25f, 0.0f, -2.0f};  // left lane, past part1's volume
constexpr float kDiorama = 0.1f;

// The garage stands far from the street, so neither camera sees the other set.
constexpr glm::vec3 kGarage{100, 0, 0};
constexpr float kVariantSpacing = 5;
constexpr float kTurntableTop = 0.12f;  // m: the vehicles stand on the turntables' decks
constexpr float kDisplayYaw = -30;      // the models show their front three-quarters to the camera
const glm::vec3 kCameraFromVariant{2.0f, 1.6f, 4.6f};
const glm::vec3 kLookFromVariant{0.0f, 0.75f, 0.0f};

MaterialPtr colour(glm::vec3 c, const char* name) {
  return makeMaterial({c, 1}, nullptr, name);
}

using Color = MeshBuilder::Color;
constexpr Color kPavement{178, 174, 166, 255};
constexpr Color kKerb{205, 200, 190, 255};
constexpr Color kVerge{80, 118, 62, 255};
// The city's facade paints, so the menu street reads as a street of the same town.
constexpr Color kFacades[] = {{222, 196, 150, 255}, {196, 110, 80, 255}, {236, 226, 200, 255},
                              {120, 160, 170, 255}, {214, 160, 90, 255}, {160, 120, 150, 255},
                              {200, 210, 150, 255}, {230, 200, 210, 255}};

Color toColor(const glm::vec4& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// Appends the kit's node `name` at `pose` in its materials' colours, "facade" in `facade`. False when
// the kit lacks it.
bool appendNode(MeshBuilder& out, const Model& kit, const char* name, const glm::mat4& pose, Color facade) {
  const int node = kit.findNode(name);
  if (node < 0 || kit.nodes()[node].mesh < 0) return false;
  const glm::mat4 placed = pose * kit.nodeMatrix(node);
  for (const ModelPart& part : kit.meshes()[kit.nodes()[node].mesh].parts)
    if (part.mesh)
      out.append(*part.mesh, placed,
                 part.material->name == "facade" ? facade : toColor(part.material->color));
  return true;
}

// One side of a street segment, built once per run: the city's own shop-houses, flats and an
// office, street lamps and trees from assets/city_buildings.glb, at the diorama's tenth. Without
// the kit, plain blocks stand in.
struct StreetDressing {
  MeshPtr buildings;  // kerbs, pavements, verges, buildings and lamps in vertex colours
  MeshPtr foliage;    // the tree tops, apart so that they keep their own material
};

// Levels of detail at the street's tenth of life size, in metres as MeshPatch rates them: a
// building turns into its plain block from about 8 m (80 m of the town's own scale, as the city's
// do), a lamp goes at about 15 m and a tree at about 25 m at the high tier (sooner at the lower).
constexpr float kStandInError = 0.05f;
constexpr float kLampVanishError = 0.11f;
constexpr float kTreeVanishError = 0.16f;
constexpr Color kWindowBand{52, 64, 82, 255};

// A kit building's plain block: its bounds in the facade colour with a dark band of windows at
// each storey's height (its sides only: top and bottom are 3 mm slivers), as the city's
// stand-ins are.
MeshBuilder standIn(const MeshBuilder& building, Color facade) {
  MeshBuilder b;
  const glm::vec3 lo = building.boundsMin(), hi = building.boundsMax();
  const glm::vec3 size = hi - lo, centre = (lo + hi) * 0.5f;
  b.box(size * glm::vec3(0.96f, 1, 0.96f), MeshBuilder::pose(centre), facade);
  const float storey = 0.32f;  // 3.2 m at a tenth
  for (float y = lo.y + 0.17f; y + 0.12f < hi.y; y += storey)
    b.sides({size.x * 0.96f + 0.006f, 0.12f, size.z * 0.96f + 0.006f},
            MeshBuilder::pose({centre.x, y, centre.z}), kWindowBand);
  return b;
}

StreetDressing dressStreet(Engine& e, int seed) {
  const ModelPtr kit = ModelLibrary::of(e).find("city_buildings");
  const Model* k = kit->loaded() ? kit.get() : nullptr;
  std::vector<LevelledPart> solid(1), leaves;
  const glm::vec3 tenth(kDiorama);
  for (float side : {-1.0f, 1.0f}) {
    MeshBuilder& ground = solid.front().fine;  // the list grows below
    ground.box({0.6f, 0.04f, kSegmentLength}, MeshBuilder::pose({side * 0.8f, 0.02f, -kSegmentLength / 2}),
               kPavement);
    ground.box({0.05f, 0.045f, kSegmentLength},
               MeshBuilder::pose({side * 0.52f, 0.022f, -kSegmentLength / 2}), kKerb);
    ground.box({3.0f, 0.02f, kSegmentLength}, MeshBuilder::pose({side * 2.6f, -0.01f, -kSegmentLength / 2}),
               kVerge);
    // The fronts face the road: +z of a kit building turned to minus side.
    const float yaw = side > 0 ? -90.0f : 90.0f;
    static const struct {
      const char* node;
      float length;  // along the street, units
      float depth;
    } kKinds[] = {
        {"shophouse", 1.0f, 1.0f}, {"flats", 1.4f, 1.2f}, {"shophouse", 1.0f, 1.0f}, {"office", 1.6f, 1.6f}};
    float z = -0.2f;
    for (int b = 0; z > -kSegmentLength + 0.8f; ++b) {
      const int pick = (seed * 5 + b * 3 + (side > 0 ? 1 : 0)) % 7;
      const auto& kind = kKinds[pick % 4 == 3 && (b + seed) % 3 != 0 ? 0 : pick % 4];
      if (z - kind.length < -kSegmentLength + 0.1f) break;
      const float zc = z - kind.length / 2;
      const glm::vec3 at{side * (1.15f + kind.depth / 2), 0.04f, zc};
      const Color facade = kFacades[(seed * 3 + b * 5 + (side > 0 ? 2 : 0)) % std::size(kFacades)];
      LevelledPart& house = solid.emplace_back();
      if (k && appendNode(house.fine, *k, kind.node, MeshBuilder::pose(at, {0, yaw, 0}, tenth), facade)) {
        house.coarse = standIn(house.fine, facade);
        house.coarseError = kStandInError;
      } else {
        house.fine.box({kind.depth, 0.6f, kind.length}, MeshBuilder::pose(at + glm::vec3(0, 0.3f, 0)),
                       facade);
      }
      z -= kind.length + 0.12f;
    }
    // Lamps at the kerb with their arms over the road, trees between them.
    for (float l = -1.0f; l > -kSegmentLength; l -= 3.0f) {
      if (!k) continue;
      const glm::vec3 lampAt{side * 0.6f, 0.04f, l};
      LevelledPart& lamp = solid.emplace_back();
      appendNode(lamp.fine, *k, "streetlamp", MeshBuilder::pose(lampAt, {0, yaw, 0}, tenth),
                 {255, 255, 255, 255});
      lamp.vanishError = kLampVanishError;
      const glm::vec3 treeAt{side * 0.9f, 0.04f, l - 1.5f};
      LevelledPart& tree = leaves.emplace_back();
      appendNode(tree.fine, *k, "tree", MeshBuilder::pose(treeAt, {0, 47.0f * l, 0}, tenth),
                 {255, 255, 255, 255});
      tree.vanishError = kTreeVanishError;
    }
  }
  StreetDressing d;
  d.buildings = MeshBuilder::levelled("menustreet", solid);
  if (std::any_of(leaves.begin(), leaves.end(), [](const auto& p) { return !p.fine.empty(); }))
    d.foliage = MeshBuilder::levelled("menutreetops", leaves);
  return d;
}

// One road segment: asphalt, and the dressed pavements and houses on each side, reaching from its
// origin kSegmentLength along minus Z. Its trigger volume, tagged like the object, lies across the
// road at the near end, so the street vehicle enters it as it drives onto the segment.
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
  const std::shared_ptr<const StreetDressing> dressing = RunCache::of(e).get<StreetDressing>(
      "menu.street." + std::to_string(seed), [&e, seed] { return dressStreet(e, seed); });
  GameObject* houses = e.createObject("houses", segment);
  houses->addComponent<MeshRenderer>(dressing->buildings, makeMaterial({1, 1, 1, 1}, nullptr, "menustreet"));
  if (dressing->foliage) {
    GameObject* trees = e.createObject("treetops", segment);
    trees->addComponent<MeshRenderer>(dressing->foliage, makeMaterial({1, 1, 1, 1}, nullptr, "foliage"));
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
  // The street is a tenth of life size: shadows to 40 m of the street's own scale.
  view->setShadowDistance(4);
  camera->addComponent<AudioListener>();
  s.camera = camera;
  return s;
}

// A top node of `kit` as an object under `parent` at `at` (parent's axes), a child per material, so
// that copies share the kit's meshes and materials.
void placeNode(Engine& e, const Model& kit, const char* name, GameObject& parent, const glm::vec3& at) {
  const int node = kit.findNode(name);
  if (node < 0 || kit.nodes()[node].mesh < 0) {
    e.log().warning(std::string("MENU: garage model has no node \"").append(name).append("\""));
    return;
  }
  GameObject* o = e.createObject(name, &parent);
  o->transform().setLocalPosition(at);
  for (const ModelPart& part : kit.meshes()[kit.nodes()[node].mesh].parts)
    e.createObject(std::string(name).append(".").append(part.material->name), o)
        ->addComponent<MeshRenderer>(part.mesh, part.material);
}

// The garage room and both garage sets; fills the display's sets, points and camera.
void buildGarage(Engine& e, vehiclesenabler& garage) {
  GameObject* room = e.createObject("garage");
  room->transform().setPosition(kGarage);
  const ModelPtr kit = ModelLibrary::of(e).find("garage");
  if (kit->loaded()) {
    // The workshop from assets/garage.glb; its turntable goes under each of the three bays.
    for (const char* node : {"room", "workshop", "lamps"}) placeNode(e, *kit, node, *room, {0, 0, 0});
    for (int k = 0; k < 3; ++k)
      placeNode(e, *kit, "turntable", *room, {(static_cast<float>(k) - 1) * kVariantSpacing, 0, 0});
  } else {
    ModelBuilder m(e, room);
    m.box("floor", colour({0.34f, 0.35f, 0.37f}, "garagefloor"), {0, -0.05f, 0}, {24, 0.1f, 14});
    m.box("backwall", colour({0.72f, 0.66f, 0.56f}, "garagewall"), {0, 3, -4}, {24, 6, 0.2f});
    for (float x : {-12.0f, 12.0f})
      m.box("sidewall", colour({0.66f, 0.60f, 0.52f}, "garagewall"), {x, 3, 2}, {0.2f, 6, 12});
    for (int k = 0; k < 3; ++k)
      m.cylinder("plinth", colour({0.20f, 0.21f, 0.24f}, "garageplinth"),
                 {(static_cast<float>(k) - 1) * kVariantSpacing, 0.05f, 0}, {3.4f, 0.1f, 3.4f});
  }

  // The models turn about their local Z, so each stands with local Z up.
  const glm::quat zUp = glm::rotation(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  for (VehicleMode mode : {VehicleMode::City, VehicleMode::Offroad}) {
    const bool city = mode == VehicleMode::City;
    GameObject* set = e.createObject(city ? "rickshawmenu" : "qingchimenu");
    set->transform().setPosition(kGarage);
    int k = 0;
    for (const VehicleVariant& v : vehicleVariants(mode)) {
      const glm::vec3 at =
          kGarage + glm::vec3((static_cast<float>(k) - 1) * kVariantSpacing, kTurntableTop, 0);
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
  MenuPictures::build(e, *street.vehicle);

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
