#include "content/city/CityTraffic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/city/TrafficHorn.h"
#include "content/meshes/ModelBuilder.h"
#include "content/minimap/MiniMapContent.h"
#include "content/passengers/PassengerTemplates.h"
#include "passengers/collisioncheck.h"
#include "passengers/deathcheck.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"
#include "platform/walker/PedestrianWalker.h"
#include "vehicle/carstyrerotation.h"

namespace fm::CityTraffic {

namespace {

using namespace CityLayout;

// Corners are rounded with this radius, metres, in a few waypoints.
constexpr float kCornerRadius = 4;
constexpr int kCornerSteps = 3;
// Metres between a walking route's waypoints: close enough that a walker steps down off the kerb
// onto a crossing and up again where the route does.
constexpr float kWalkStep = 3;
// A pedestrian stops when the rickshaw comes this close (metres from its middle).
constexpr float kPedestrianVolumeRadius = 2.2f;

struct CarLook {
  glm::vec4 paint;
  glm::vec3 size;  // width, height of the body, length
};
const CarLook kLooks[4] = {
    {{0.75f, 0.15f, 0.12f, 1}, {1.7f, 1.0f, kCarLengths[0]}},  // hatchback
    {{0.95f, 0.8f, 0.1f, 1}, {1.75f, 1.0f, kCarLengths[1]}},   // taxi, black and yellow
    {{0.85f, 0.87f, 0.9f, 1}, {1.9f, 1.6f, kCarLengths[2]}},   // van
    {{0.2f, 0.45f, 0.75f, 1}, {2.5f, 2.4f, kCarLengths[3]}},   // bus
};

// The loop as straight lines between rounded corners, starting at the south-east corner going
// north (the block is on the left all the way round).
std::vector<glm::vec2> rounded(const std::vector<glm::vec2>& corners) {
  std::vector<glm::vec2> out;
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 prev = corners[(i + n - 1) % n];
    const glm::vec2 here = corners[i];
    const glm::vec2 next = corners[(i + 1) % n];
    const glm::vec2 in = glm::normalize(here - prev);
    const glm::vec2 out2 = glm::normalize(next - here);
    const glm::vec2 a = here - in * kCornerRadius;
    const glm::vec2 b = here + out2 * kCornerRadius;
    // A quadratic curve from a through the corner to b.
    for (int k = 0; k <= kCornerSteps; ++k) {
      const float t = static_cast<float>(k) / kCornerSteps;
      out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * here + t * t * b);
    }
  }
  return out;
}

std::vector<glm::vec2> rectangle(float west, float east, float south, float north) {
  // Anticlockwise seen from above: north up the east side, west along the north side, ...
  return {{east, south}, {east, north}, {west, north}, {west, south}};
}

std::vector<glm::vec2> startingAt(std::vector<glm::vec2> points, float start) {
  const auto shift = static_cast<std::ptrdiff_t>(std::floor(start * static_cast<float>(points.size()))) %
                     static_cast<std::ptrdiff_t>(points.size());
  std::rotate(points.begin(), points.begin() + shift, points.end());
  return points;
}

// On the carriageway of some street (a walker's crossing), rather than on a sidewalk.
bool onStreet(const glm::vec2& p) {
  for (float line : kStreetLines)
    if (std::abs(p.x - line) < kRoadHalfWidth || std::abs(p.y - line) < kRoadHalfWidth) return true;
  return false;
}

// A path object whose children are its waypoints; `sidewalk` puts them on the sidewalks' height
// except where they cross a street.
GameObject* path(Engine& e, const std::string& name, const std::vector<glm::vec2>& points, bool sidewalk) {
  GameObject* p = e.createObject(name);
  int n = 0;
  for (const glm::vec2& q : points) {
    const float y = sidewalk && !onStreet(q) ? kSidewalkHeight : 0;
    e.createObject(name + "." + std::to_string(n++), p)->transform().setPosition({q.x, y, q.y});
  }
  return p;
}

MaterialPtr material(glm::vec4 colour, const char* name) {
  return makeMaterial(colour, nullptr, name);
}

// The wheel spinner for a car driving at `speed` m/s on wheels of `radius` metres, at 60 frames a
// second.
void spinWheel(GameObject* hub, float speed, float radius) {
  auto* spin = hub->addComponent<carstyrerotation>();
  spin->myDirection = carstyrerotation::Directions::right;
  spin->speed = glm::degrees(speed / radius) / 60;
}

// The car's model from assets/traffic_cars.glb, its parts sharing the kit's meshes and materials
// (so cars of a kind draw together), each "wheel" node its own spinning object; the boxes below
// stand in while the file is missing.
bool carFromKit(Engine& e, GameObject* car, int kind, float speed) {
  static const char* const kNodes[4] = {"car_hatchback", "car_taxi", "car_van", "car_bus"};
  const ModelPtr kit = ModelLibrary::of(e).find("traffic_cars");
  const int node = kit->loaded() ? kit->findNode(kNodes[kind]) : -1;
  if (node < 0 || kit->nodes()[node].mesh < 0) return false;
  auto show = [&](GameObject* o, int mesh) {
    for (const ModelPart& part : kit->meshes()[mesh].parts) {
      GameObject* piece = e.createObject(o->name() + "." + part.material->name, o);
      piece->addComponent<MeshRenderer>(part.mesh, part.material);
    }
  };
  show(e.createObject(kNodes[kind], car), kit->nodes()[node].mesh);
  const float radius = kind == 3 ? 0.5f : kind == 2 ? 0.34f : 0.32f;
  for (int child : kit->nodes()[node].children) {
    const ModelNode& wheel = kit->nodes()[child];
    if (wheel.mesh < 0) continue;
    GameObject* hub = e.createObject(wheel.name, car);
    hub->transform().setLocalPosition(glm::vec3(kit->nodeMatrix(child)[3]));
    show(hub, wheel.mesh);
    spinWheel(hub, speed, radius);
  }
  return true;
}

// `speed` in m/s: the wheels spin as they would at it, at 60 frames a second.
void carModel(Engine& e, GameObject* car, int kind, float speed) {
  if (carFromKit(e, car, kind, speed)) return;
  const CarLook& look = kLooks[kind];
  const glm::vec3 s = look.size;
  ModelBuilder m(e, car);
  const MaterialPtr paint = material(look.paint, "carpaint");
  const MaterialPtr glass = material({0.2f, 0.25f, 0.3f, 1}, "carglass");
  const MaterialPtr tyre = material({0.06f, 0.06f, 0.06f, 1}, "cartyre");
  const float wheel = kind == 3 ? 0.5f : 0.32f;
  m.box("body", paint, {0, wheel + s.y / 2, 0}, {s.x, s.y, s.z});
  if (kind <= 1) {
    // A cabin on a low body: glass all round under a roof of the paint.
    m.box("cabin", glass, {0, wheel + s.y + 0.35f, -0.2f}, {s.x - 0.2f, 0.7f, s.z * 0.55f});
    m.box("roof", kind == 1 ? material({0.1f, 0.1f, 0.1f, 1}, "taxiroof") : paint,
          {0, wheel + s.y + 0.72f, -0.2f}, {s.x - 0.15f, 0.06f, s.z * 0.5f});
  } else {
    m.box("windows", glass, {0, wheel + s.y * 0.72f, 0.1f}, {s.x + 0.02f, s.y * 0.3f, s.z * 0.9f});
    m.box("windscreen", glass, {0, wheel + s.y * 0.65f, s.z / 2}, {s.x * 0.9f, s.y * 0.45f, 0.04f});
  }
  for (float x : {-s.x / 2 + 0.1f, s.x / 2 - 0.1f})
    for (float z : {-s.z / 2 + wheel + 0.3f, s.z / 2 - wheel - 0.3f}) {
      GameObject* hub = m.group("wheel", {x, wheel, z});
      m.cylinder("tyre", tyre, {0, 0, 0}, {wheel * 2, 0.22f, wheel * 2}, {0, 0, 90}, hub);
      m.box("hubcap", glass, {0, 0, 0}, {0.24f, wheel * 1.4f, 0.1f}, {}, hub);
      spinWheel(hub, speed, wheel);
    }
  m.box("lights", material({1, 1, 0.85f, 1}, "carlights"), {0, wheel + s.y * 0.4f, s.z / 2 + 0.01f},
        {s.x * 0.8f, 0.12f, 0.02f});
}

}  // namespace

std::vector<glm::vec2> loopAround(const Block& block) {
  const float west = kStreetLines[block.column] + kLaneOffset;
  const float east = kStreetLines[block.column + 1] - kLaneOffset;
  const float south = kStreetLines[block.row] + kLaneOffset;
  const float north = kStreetLines[block.row + 1] - kLaneOffset;
  return rounded(rectangle(west, east, south, north));
}

std::vector<glm::vec2> walkRoute(const Walk& walk) {
  const float west = kStreetLines[std::min(walk.from.column, walk.to.column)] + kWalkingOffset;
  const float east = kStreetLines[std::max(walk.from.column, walk.to.column) + 1] - kWalkingOffset;
  const float south = kStreetLines[std::min(walk.from.row, walk.to.row)] + kWalkingOffset;
  const float north = kStreetLines[std::max(walk.from.row, walk.to.row) + 1] - kWalkingOffset;
  std::vector<glm::vec2> corners = rectangle(west, east, south, north);
  // Waypoints every few metres along the sides, so a walker rounds its corners closely.
  std::vector<glm::vec2> route;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec2 a = corners[i];
    const glm::vec2 b = corners[(i + 1) % corners.size()];
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / kWalkStep));
    for (int k = 0; k < steps; ++k) route.push_back(a + (b - a) * (static_cast<float>(k) / steps));
  }
  return startingAt(route, walk.start);
}

void build(Engine& e) {
  int n = 0;
  for (const TrafficLoop& loop : kTraffic) {
    const std::vector<glm::vec2> points = startingAt(loopAround(loop.block), loop.start);
    GameObject* route = path(e, "trafficpath" + std::to_string(n), points, false);
    GameObject* car = e.createObject("trafficcar" + std::to_string(n++));
    car->transform().setPosition({points.front().x, 0, points.front().y});
    carModel(e, car, loop.kind, loop.speed);
    MiniMapContent::addItem(*car, MiniMapContent::kTrafficIcon);
    const glm::vec3 size = kLooks[loop.kind].size;
    const float wheel = loop.kind == 3 ? 0.5f : 0.32f;
    auto* solid = car->addComponent<BoxCollider>();
    solid->setSize({size.x, size.y + wheel, size.z});
    solid->setCenter({0, (size.y + wheel) / 2, 0});
    // The volume that holds the car while the rickshaw stands in front of it.
    auto* ahead = car->addComponent<BoxCollider>();
    ahead->setTrigger(true);
    ahead->setSize({2.6f, 2.0f, kVolumeReach});
    ahead->setCenter({0, 1.0f, size.z / 2 + kVolumeReach / 2});
    auto* mover = car->addComponent<PathMover>();
    mover->speed = loop.speed;
    mover->loopType = PathMover::LoopType::Cycle;
    mover->orientToPath = true;
    mover->keepUpright = true;
    mover->turnSpeed = 180;
    mover->setPath(route);
    car->addComponent<collisioncheck>();
    // The driver's horn, from the front of the car, while the rickshaw holds it up.
    GameObject* hornObject = e.createObject("horn", car);
    hornObject->transform().setLocalPosition({0, 1.0f, size.z / 2});
    auto* hornSound = hornObject->addComponent<AudioSource>();
    hornSound->setPlayOnAwake(false);
    hornSound->setClip(e.audio().findClip("horn"));
    hornSound->setSpatialBlend(1);
    hornSound->setMinDistance(6);
    hornSound->setVolume(0.7f);
    car->addComponent<TrafficHorn>()->horn = hornSound;
  }

  int walker = 0;
  for (const Walk& walk : kWalks) {
    const std::vector<glm::vec2> points = walkRoute(walk);
    GameObject* route = path(e, "walkroute" + std::to_string(walker), points, true);
    GameObject* person = e.instantiate(pedestrianTemplate(walker), {points.front().x, kSidewalkHeight, points.front().y},
                                       glm::quat(1, 0, 0, 0));
    person->setName("pedestrian" + std::to_string(walker++));
    auto* legs = person->addComponent<PedestrianWalker>();
    legs->loop = true;
    legs->setRoute(route);
    auto* volume = person->addComponent<SphereCollider>();
    volume->setTrigger(true);
    volume->setRadius(kPedestrianVolumeRadius);
    volume->setCenter({0, 1, 0});
    auto* check = person->addComponent<deathcheck>();
    check->anim = person->getComponent<Animator>();
  }
}

}  // namespace fm::CityTraffic
