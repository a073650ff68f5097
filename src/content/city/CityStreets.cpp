#include "content/city/CityStreets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/meshes/MeshBuilder.h"
#include "content/textures/ProceduralTextures.h"
#include "platform/core/Engine.h"
#include "platform/core/RunCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"

namespace fm::CityStreets {

namespace {

using namespace CityLayout;
using Color = MeshBuilder::Color;

constexpr float kCityEdge = 140 + kRoadHalfWidth + kSidewalkWidth;  // outer kerb line of the ring
constexpr float kGroundHalf = kCityEdge + kOuterMargin;
constexpr float kWallAt = kGroundHalf - 8;
constexpr float kBlockInset = kRoadHalfWidth + kSidewalkWidth;  // street centre to building line

constexpr Color kAsphalt{70, 72, 76, 255};
constexpr Color kPaint{235, 235, 225, 255};
constexpr Color kSidewalk{178, 174, 166, 255};
constexpr Color kKerb{205, 200, 190, 255};
constexpr Color kPlaza{160, 150, 135, 255};
constexpr Color kPole{60, 62, 66, 255};
constexpr Color kLamp{255, 240, 190, 255};
constexpr Color kTrunk{96, 70, 48, 255};
constexpr Color kWall{150, 120, 100, 255};

// Facade colours: plaster, brick, concrete and painted fronts of a busy South Asian street.
constexpr Color kFacades[] = {
    {222, 196, 150, 255}, {196, 110, 80, 255},  {170, 170, 176, 255}, {236, 226, 200, 255},
    {120, 160, 170, 255}, {214, 160, 90, 255},  {160, 120, 150, 255}, {200, 210, 150, 255},
    {150, 90, 70, 255},   {230, 200, 210, 255}, {110, 130, 150, 255}, {240, 180, 120, 255},
};
constexpr Color kWindow{52, 64, 82, 255};
constexpr Color kRoof{90, 84, 80, 255};

// Repeatable pseudo-random numbers from integers, 0..1.
float hash01(int a, int b, int c = 0) {
  std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                    static_cast<std::uint32_t>(c) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

glm::mat4 at(float x, float y, float z, float yaw = 0) {
  return MeshBuilder::pose({x, y, z}, {0, yaw, 0});
}

// The painted meshes and the tree crowns are merged per block, not for the whole city, so the
// renderer can drop the blocks behind and beside the camera; things as wide as the city (the
// boundary wall) go in one more mesh of their own.
constexpr int kBlocksEachWay = kStreets - 1;
constexpr int kChunks = kBlocksEachWay * kBlocksEachWay + 1;
constexpr int kWideChunk = kChunks - 1;

// The block a point lies on or next to; points beyond the outer street count to the edge blocks.
int chunkAt(const glm::vec2& p) {
  auto index = [](float v) {
    return std::clamp(static_cast<int>(std::floor((v - kStreetLines[0]) / kRoadPitch)), 0,
                      kBlocksEachWay - 1);
  };
  return index(p.x) * kBlocksEachWay + index(p.y);
}

// Levels of detail, rated in metres as MeshPatch has them, for the 60-degree chase view at 720
// rows and the city's fog. At 4 detail pixels a building turns into its plain stand-in from about
// 80 m, a street lamp or a tree into its coarse shape from about 55 m, a lamp goes at about 150 m
// and a tree at about 250 m; the tiers' 5, 10 and 20 pixels (RenderQuality) bring those nearer in
// proportion. (Chosen distances, not measured errors.)
constexpr float kBuildingStandInError = 0.5f;
constexpr float kLampCoarseError = 0.3f;
constexpr float kTreeCoarseError = 0.3f;
constexpr float kLampVanishError = 1.1f;
constexpr float kTreeVanishError = 1.6f;

// A thing of the kit drawn as its own instance (one draw for every lamp in view), placed on the
// sidewalk.
struct Placed {
  glm::vec3 position;
  float yaw;
  float scale;
};

// A block's painted mesh in parts: part 0 is what stays as built (ground, kerbs, crossings,
// landmarks); every building is a part of its own with a plain stand-in as its far level, so that
// a block seen down the street costs a few boxes a building instead of its balconies.
// Part 0 is the chunk's ground, sidewalks and the like; each building is a part of its own, whose
// coarser level (when it has one) is its plain stand-in.
struct PaintedChunk {
  using Part = LevelledPart;
  std::vector<Part> parts = std::vector<Part>(1);
};

// What is built: meshes to draw by material, and the solid shapes, merged.
struct World {
  MeshBuilder roads;  // asphalt strips, textured along their length
  // Junctions, crossings, sidewalks, buildings in vertex colours, and the stand-ins' tree crowns
  // (drawn only), each by chunk; `chunk` says where what is added now goes.
  std::vector<PaintedChunk> paintedChunks = std::vector<PaintedChunk>(kChunks);
  std::vector<MeshBuilder> foliageChunks = std::vector<MeshBuilder>(kChunks);
  int chunk = kWideChunk;
  MeshBuilder lawn;   // grass, textured
  MeshBuilder solid;  // everything a vehicle bumps into, except the ground
  std::vector<Placed> lamps, trees;

  MeshBuilder& painted() { return paintedChunks[chunk].parts.front().fine; }
  MeshBuilder& foliage() { return foliageChunks[chunk]; }
  PaintedChunk::Part& newPart() { return paintedChunks[chunk].parts.emplace_back(); }
  void moveTo(const glm::vec2& p) { chunk = chunkAt(p); }

  void box(const glm::vec3& size, const glm::mat4& pose, Color c, bool collides = true) {
    painted().box(size, pose, c);
    if (collides) solid.box(size, pose);
  }
};

// The buildings and street furniture from assets/city_buildings.glb; null while it is missing, when
// the shapes below stand in for them.
const Model* gKit = nullptr;

MeshBuilder::Color toColor(const glm::vec4& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// Appends a node of the kit, every part in its material's colour; the part wearing "facade" takes
// `facade` instead. False when the kit has no such node.
bool appendNode(MeshBuilder& out, const char* name, const glm::mat4& pose,
                Color facade = {255, 255, 255, 255}) {
  if (!gKit) return false;
  const int node = gKit->findNode(name);
  if (node < 0 || gKit->nodes()[node].mesh < 0) return false;
  const glm::mat4 placed = pose * gKit->nodeMatrix(node);
  for (const ModelPart& part : gKit->meshes()[gKit->nodes()[node].mesh].parts)
    if (part.mesh)
      out.append(*part.mesh, placed,
                 part.material->name == "facade" ? facade : toColor(part.material->color));
  return true;
}

void streets(World& w) {
  const float segment = kRoadPitch - 2 * kRoadHalfWidth;
  const float width = 2 * kRoadHalfWidth;
  for (float line : kStreetLines) {
    for (int j = 0; j + 1 < kStreets; ++j) {
      const float mid = (kStreetLines[j] + kStreetLines[j + 1]) / 2;
      // The road tile carries edge lines and a dashed centre line along v.
      w.roads.plane({width, segment}, 1, {1, segment / width}, at(line, 0, mid));
      w.roads.plane({width, segment}, 1, {1, segment / width}, at(mid, 0, line, 90));
    }
    for (float cross : kStreetLines) {
      w.moveTo({line, cross});
      w.painted().plane({width, width}, 1, {1, 1}, at(line, 0, cross), kAsphalt);
    }
  }
  // Zebra crossings on every street where it meets a junction, just outside the junction.
  constexpr float kCrossingFrom = kRoadHalfWidth + 1.0f;
  constexpr float kCrossingDepth = 3.0f;
  for (float line : kStreetLines)
    for (float cross : kStreetLines)
      for (int side : {-1, 1}) {
        const float d = cross + side * (kCrossingFrom + kCrossingDepth / 2);
        if (std::abs(d) > 140) continue;
        // Flat paint: two triangles a stripe.
        w.moveTo({line, d});
        for (float s = -kRoadHalfWidth + 0.6f; s < kRoadHalfWidth - 0.3f; s += 1.2f)
          w.painted().plane({0.6f, kCrossingDepth}, 1, {1, 1}, at(line + s, 0.01f, d), kPaint);
        w.moveTo({d, line});
        for (float s = -kRoadHalfWidth + 0.6f; s < kRoadHalfWidth - 0.3f; s += 1.2f)
          w.painted().plane({kCrossingDepth, 0.6f}, 1, {1, 1}, at(d, 0.01f, line + s), kPaint);
      }
}

// A block's sidewalk ring with its kerb and its ground inside.
void blockGround(World& w, const glm::vec2& c, bool park) {
  const float outer = kRoadPitch - 2 * kRoadHalfWidth;
  w.box({outer, kSidewalkHeight, outer}, at(c.x, kSidewalkHeight / 2, c.y), kSidewalk);
  // A lighter kerb stone all round.
  for (int side : {-1, 1}) {
    w.painted().plane({outer, 0.3f}, 1, {1, 1},
                      at(c.x, kSidewalkHeight + 0.005f, c.y + side * (outer / 2 - 0.15f)), kKerb);
    w.painted().plane({0.3f, outer}, 1, {1, 1},
                      at(c.x + side * (outer / 2 - 0.15f), kSidewalkHeight + 0.005f, c.y), kKerb);
  }
  const float inner = kRoadPitch - 2 * kBlockInset;
  if (park)
    w.lawn.plane({inner, inner}, 1, {inner / 8, inner / 8}, at(c.x, kSidewalkHeight + 0.01f, c.y));
  else
    w.painted().plane({inner, inner}, 1, {1, 1}, at(c.x, kSidewalkHeight + 0.01f, c.y), kPlaza);
}

bool kitHas(const char* name) {
  return gKit && gKit->findNode(name) >= 0;
}

void tree(World& w, float x, float z, float size) {
  const float trunk = 2.2f * size;
  w.solid.cylinder(0.25f * size, trunk, 8, at(x, kSidewalkHeight + trunk / 2, z));
  if (kitHas("tree")) {
    w.trees.push_back({{x, kSidewalkHeight, z}, 360 * hash01(int(x), int(z), 9), size});
    return;
  }
  w.painted().cylinder(0.18f * size, trunk, 8, at(x, kSidewalkHeight + trunk / 2, z), kTrunk);
  const Color leaf{static_cast<std::uint8_t>(60 + 40 * hash01(int(x), int(z))), 120, 55, 255};
  w.foliage().sphere(1.5f * size, 6, 10,
                     MeshBuilder::pose({x, kSidewalkHeight + trunk + 1.0f * size, z}, {}, {1, 0.85f, 1}),
                     leaf);
}

void lamp(World& w, float x, float z, float yaw) {
  constexpr float kHeight = 6;
  w.solid.cylinder(0.12f, kHeight, 8, at(x, kSidewalkHeight + kHeight / 2, z));
  if (kitHas("streetlamp")) {
    w.lamps.push_back({{x, kSidewalkHeight, z}, yaw, 1});
    return;
  }
  w.painted().cylinder(0.08f, kHeight, 8, at(x, kSidewalkHeight + kHeight / 2, z), kPole);
  // The arm reaches out over the street; the lamp hangs at its end.
  const glm::mat4 arm = at(x, kSidewalkHeight + kHeight, z, yaw);
  w.painted().box({0.08f, 0.08f, 1.4f}, arm * MeshBuilder::pose({0, 0, 0.7f}), kPole);
  w.painted().box({0.35f, 0.12f, 0.6f}, arm * MeshBuilder::pose({0, -0.1f, 1.3f}), kLamp);
}

// Street lamps along every block's kerbs, facing the street, and a few trees between them.
void streetFurniture(World& w, const glm::vec2& c, int column, int row) {
  const float along = kRoadPitch / 2 - kBlockInset;  // half the block's building line
  const float kerb = kRoadPitch / 2 - kRoadHalfWidth - 0.6f;
  for (float s : {-along + 4, 0.0f, along - 4}) {
    lamp(w, c.x + s, c.y + kerb, 0);
    lamp(w, c.x + s, c.y - kerb, 180);
    lamp(w, c.x + kerb, c.y + s, 90);
    lamp(w, c.x - kerb, c.y + s, 270);
  }
  for (float s : {-along / 2, along / 2}) {
    if (hash01(column, row, 1) > 0.4f) tree(w, c.x + s, c.y + kerb, 0.8f);
    if (hash01(column, row, 2) > 0.4f) tree(w, c.x + s, c.y - kerb, 0.8f);
    if (hash01(column, row, 3) > 0.4f) tree(w, c.x + kerb, c.y + s, 0.8f);
    if (hash01(column, row, 4) > 0.4f) tree(w, c.x - kerb, c.y + s, 0.8f);
  }
}

// A building of `floors` storeys over a footprint, with window bands on all four sides.
// The kit's buildings by how tall they stand: footprint (x, z) and height in metres.
struct KitBuilding {
  const char* node;
  glm::vec3 size;
};
constexpr KitBuilding kKitBuildings[] = {
    {"shophouse", {10, 7.6f, 10}}, {"flats", {14, 16.3f, 12}}, {"office", {16, 35, 16}}};

constexpr float kStorey = 3.2f;

// The plain shape of a building: its body, a dark band of windows round each storey (the corners
// banded too: from afar they read the same) and its roof slab. About 8 triangles a storey: a
// band's top and bottom, 3 cm deep and under the roof's overhang from above, are left out.
void standIn(MeshBuilder& out, const glm::vec2& centre, glm::vec2 size, int floors, Color facade) {
  const float height = floors * kStorey;
  const float base = kSidewalkHeight;
  out.box({size.x, height, size.y}, at(centre.x, base + height / 2, centre.y), facade);
  for (int f = 0; f < floors; ++f)
    out.sides({size.x + 0.06f, 1.2f, size.y + 0.06f}, at(centre.x, base + f * kStorey + 1.7f, centre.y),
              kWindow);
  out.box({size.x + 0.4f, 0.5f, size.y + 0.4f}, at(centre.x, base + height + 0.25f, centre.y), kRoof);
}

void building(World& w, const glm::vec2& centre, glm::vec2 size, int floors, Color facade, float yaw = 0) {
  const float height = floors * kStorey;
  const float base = kSidewalkHeight;
  w.solid.box({size.x, height, size.y}, at(centre.x, base + height / 2, centre.y));
  PaintedChunk::Part& part = w.newPart();
  standIn(part.coarse, centre, size, floors, facade);
  part.coarseError = kBuildingStandInError;
  if (gKit) {
    // Low ones are shop-houses, middling ones flats, tall ones offices, stretched to the lot.
    const KitBuilding& kind = kKitBuildings[floors <= 3 ? 0 : floors <= 7 ? 1 : 2];
    const bool across = static_cast<int>(yaw) % 180 != 0;
    const glm::vec3 scale{(across ? size.y : size.x) / kind.size.x, height / kind.size.y,
                          (across ? size.x : size.y) / kind.size.z};
    if (appendNode(part.fine, kind.node, MeshBuilder::pose({centre.x, base, centre.y}, {0, yaw, 0}, scale),
                   facade))
      return;
  }
  // Without the kit the stand-in is the building, near and far.
  standIn(part.fine, centre, size, floors, facade);
  part.coarse = MeshBuilder();
}

// Four buildings on a block, of heights and colours its grid position decides.
void buildingsOn(World& w, const glm::vec2& c, int column, int row) {
  const float lot = (kRoadPitch - 2 * kBlockInset) / 2;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      const glm::vec2 centre = c + glm::vec2((i - 0.5f) * lot, (k - 0.5f) * lot);
      const float r = hash01(column * 2 + i, row * 2 + k);
      // Taller towards the middle of the city.
      const float central = 1 - (std::abs(c.x) + std::abs(c.y)) / 280;
      const int floors = 2 + static_cast<int>(r * 5 + central * 7);
      const glm::vec2 size{lot - 3 - 4 * hash01(i, k, column + 7 * row),
                           lot - 3 - 4 * hash01(k, i, row + 5 * column)};
      // Each faces the street on its north or south side.
      building(w, centre, size, floors, kFacades[static_cast<int>(r * 1000) % std::size(kFacades)],
               k == 1 ? 0.0f : 180.0f);
    }
}

// Landmarks: a clock tower with a park round it, a tall glass office tower and a stepped temple.
void clockTowerPark(World& w, const glm::vec2& c) {
  for (int i = 0; i < 10; ++i) {
    const float a = glm::radians(36.0f * i);
    tree(w, c.x + 17 * std::sin(a), c.y + 17 * std::cos(a), 1.2f);
  }
  const float base = kSidewalkHeight;
  w.box({5, 22, 5}, at(c.x, base + 11, c.y), {200, 180, 150, 255});
  w.box({6, 1, 6}, at(c.x, base + 0.5f, c.y), {170, 150, 120, 255});
  for (int side = 0; side < 4; ++side)
    w.painted().cylinder(1.6f, 0.1f, 20,
                         at(c.x, base + 18, c.y, 90.0f * side) * MeshBuilder::pose({0, 0, 2.55f}, {90, 0, 0}),
                         {250, 248, 235, 255});
  w.painted().cone(3.8f, 5, 4, at(c.x, base + 24.5f, c.y, 45), {150, 60, 50, 255});
}

void officeTower(World& w, const glm::vec2& c) {
  const float base = kSidewalkHeight;
  if (appendNode(w.painted(), "office", MeshBuilder::pose({c.x, base, c.y}, {}, {1.25f, 1.9f, 1.25f}),
                 {235, 238, 240, 255})) {
    w.solid.box({20, 66, 20}, at(c.x, base + 33, c.y));
    return;
  }
  w.box({22, 4, 22}, at(c.x, base + 2, c.y), {120, 120, 125, 255});
  w.box({16, 62, 16}, at(c.x, base + 35, c.y), {90, 130, 160, 255});
  for (int f = 0; f < 20; ++f)
    w.painted().box({16.1f, 0.35f, 16.1f}, at(c.x, base + 5 + 3.0f * f, c.y), {200, 205, 210, 255});
  w.painted().cylinder(0.3f, 14, 8, at(c.x, base + 73, c.y), {200, 200, 205, 255});
}

void temple(World& w, const glm::vec2& c) {
  const float base = kSidewalkHeight;
  const Color stone{214, 150, 96, 255};
  for (int step = 0; step < 6; ++step) {
    const float s = 24 - 3.4f * step;
    w.box({s, 2.6f, s}, at(c.x, base + 1.3f + 2.6f * step, c.y), stone);
  }
  w.painted().cone(2.4f, 5, 12, at(c.x, base + 18, c.y), {230, 190, 80, 255});
  for (int i = 0; i < 4; ++i) tree(w, c.x + (i < 2 ? -20 : 20), c.y + (i % 2 ? -20 : 20), 1.1f);
}

void boundary(World& w) {
  // A low wall with trees beyond it keeps the rickshaw in town.
  w.chunk = kWideChunk;
  for (int side : {-1, 1}) {
    w.box({2 * kWallAt, 1.4f, 0.6f}, at(0, 0.7f, side * kWallAt), kWall);
    w.box({0.6f, 1.4f, 2 * kWallAt}, at(side * kWallAt, 0.7f, 0), kWall);
  }
  for (float s = -kWallAt + 10; s < kWallAt; s += 30)
    for (int side : {-1, 1}) {
      w.moveTo({s, side * (kWallAt + 6)});
      tree(w, s, side * (kWallAt + 6), 1.4f);
      w.moveTo({side * (kWallAt + 6), s});
      tree(w, side * (kWallAt + 6), s, 1.4f);
    }
}

// The static world's meshes and collider data, built once per run: every later load of the city
// (a restart, the autopilot's next run) only makes the objects that show them.
struct Statics {
  MeshPtr ground, roads, lawn;
  std::vector<MeshPtr> painted, foliage;  // by chunk, the empty ones left out
  MeshPtr lamp, tree;                     // null without the kit
  std::vector<Placed> lamps, trees;
  std::shared_ptr<const TriangleMeshData> solids;
};

// A small thing of the kit seen from afar: each of its parts as the box round it, but the pole of a
// lamp (a part taller than wide) as a post under an arm to its far end, and a tree's crown as a
// coarse ball. A few dozen triangles where the kit's lamp has 204 and its tree 156.
MeshBuilder coarseNode(const char* name) {
  MeshBuilder out;
  const int node = gKit->findNode(name);
  for (const ModelPart& part : gKit->meshes()[gKit->nodes()[node].mesh].parts) {
    if (!part.mesh) continue;
    const glm::vec3 lo = part.mesh->boundsMin(), hi = part.mesh->boundsMax();
    const glm::vec3 size = hi - lo, centre = (lo + hi) * 0.5f;
    const Color c = toColor(part.material->color);
    if (part.material->name == "leaves") {
      out.sphere(0.5f, 3, 6, MeshBuilder::pose(centre, {}, size), c);
    } else if (size.y > 3 * std::max(size.x, size.z) || (size.y > 2 && size.z > 4 * size.x)) {
      // A post at the origin, and an arm along its top to the farther end of its reach.
      const float post = std::min(size.x, 0.2f);
      out.box({post, size.y, post}, MeshBuilder::pose({0, centre.y, 0}), c);
      const float reach = std::abs(hi.z) > std::abs(lo.z) ? hi.z : lo.z;
      out.box({post * 0.6f, post * 0.6f, std::abs(reach)},
              MeshBuilder::pose({0, hi.y - post * 0.5f, reach / 2}), c);
    } else {
      out.box(size, MeshBuilder::pose(centre), c);
    }
  }
  return out;
}

// A node of the kit as one mesh: itself near, its coarse shape (coarseNode) from `coarseError` and
// nothing past `vanishError`, when it is far enough to matter no more.
MeshPtr vanishingNode(const char* node, float coarseError, float vanishError) {
  LevelledPart part;
  if (!appendNode(part.fine, node, glm::mat4(1))) return nullptr;
  part.coarse = coarseNode(node);
  part.coarseError = coarseError;
  part.vanishError = vanishError;
  return MeshBuilder::levelled(node, {part});
}

Statics buildStatics(Engine& e) {
  const ModelPtr kit = ModelLibrary::of(e).find("city_buildings");
  gKit = kit->loaded() ? kit.get() : nullptr;
  World w;
  streets(w);
  for (int column = 0; column + 1 < kStreets; ++column)
    for (int row = 0; row + 1 < kStreets; ++row) {
      const glm::vec2 c = blockCentre({column, row});
      const bool park = column == 1 && row == 2;
      w.moveTo(c);
      blockGround(w, c, park);
      streetFurniture(w, c, column, row);
      if (park)
        clockTowerPark(w, c);
      else if (column == 2 && row == 1)
        officeTower(w, c);
      else if (column == 3 && row == 3)
        temple(w, c);
      else
        buildingsOn(w, c, column, row);
    }
  boundary(w);
  Statics s;
  s.lamp = vanishingNode("streetlamp", kLampCoarseError, kLampVanishError);
  s.tree = vanishingNode("tree", kTreeCoarseError, kTreeVanishError);
  s.lamps = std::move(w.lamps);
  s.trees = std::move(w.trees);
  gKit = nullptr;

  // The grass only shows round the town: inside the outer streets' far edge the streets and the
  // blocks' sidewalks cover every metre, and grass drawn under them would be shaded for nothing.
  MeshBuilder grass;
  constexpr float kInner = 140 + kRoadHalfWidth;
  constexpr float kBand = kGroundHalf - kInner;
  const glm::vec2 tiles{kGroundHalf / 6, kGroundHalf / 6};
  for (int side : {-1, 1}) {
    const float mid = side * (kInner + kBand / 2);
    const glm::vec2 across{2 * kGroundHalf, kBand}, along{kBand, 2 * kInner};
    grass.plane(across, 1, tiles * across / (2 * kGroundHalf), at(0, -0.02f, mid));
    grass.plane(along, 1, tiles * along / (2 * kGroundHalf), at(mid, -0.02f, 0));
  }
  s.ground = grass.build("cityground");
  s.roads = w.roads.build("streets");
  for (int chunk = 0; chunk < kChunks; ++chunk) {
    const std::string number = std::to_string(chunk);
    if (!w.paintedChunks[chunk].parts.front().fine.empty() || w.paintedChunks[chunk].parts.size() > 1)
      s.painted.push_back(
          MeshBuilder::levelled(std::string("cityblocks.").append(number), w.paintedChunks[chunk].parts));
    if (!w.foliageChunks[chunk].empty())
      s.foliage.push_back(w.foliageChunks[chunk].build(std::string("treetops.").append(number)));
  }
  s.lawn = w.lawn.build("parks");
  const MeshPtr shape = w.solid.build("citysolids");
  auto solids = std::make_shared<TriangleMeshData>();
  solids->positions.reserve(shape->vertices().size());
  for (const MeshVertex& v : shape->vertices()) solids->positions.push_back(v.position);
  solids->indices = shape->indices();
  s.solids = std::move(solids);
  return s;
}

GameObject* drawn(Engine& e, const char* name, const MeshPtr& mesh, MaterialPtr material) {
  GameObject* o = e.createObject(name);
  o->addComponent<MeshRenderer>(mesh, std::move(material));
  return o;
}

}  // namespace

void build(Engine& e) {
  const std::shared_ptr<const Statics> s =
      RunCache::of(e).get<Statics>("city.statics", [&e] { return buildStatics(e); });
  GameObject* ground = drawn(e, "ground", s->ground,
                             makeMaterial({0.85f, 0.9f, 0.8f, 1}, ProceduralTextures::grass(), "cityground"));
  auto* floor = ground->addComponent<BoxCollider>();
  floor->setSize({2 * kGroundHalf, 2, 2 * kGroundHalf});
  floor->setCenter({0, -1, 0});
  drawn(e, "streets", s->roads, makeMaterial({1, 1, 1, 1}, ProceduralTextures::road(), "road"));
  const MaterialPtr paint = makeMaterial({1, 1, 1, 1}, nullptr, "citypaint");
  for (const MeshPtr& chunk : s->painted) drawn(e, "cityblocks", chunk, paint);
  drawn(e, "parks", s->lawn, makeMaterial({1, 1, 1, 1}, ProceduralTextures::grass(), "lawn"));
  const MaterialPtr leaves = makeMaterial({1, 1, 1, 1}, nullptr, "foliage");
  for (const MeshPtr& chunk : s->foliage) drawn(e, "treetops", chunk, leaves);
  // Lamps and trees one object each, sharing one mesh: drawn instanced, and dropped with distance.
  auto place = [&e](const char* root, const char* name, const MeshPtr& mesh, const std::vector<Placed>& where,
                    const MaterialPtr& material) {
    if (!mesh) return;
    GameObject* parent = e.createObject(root);
    for (const Placed& p : where) {
      GameObject* o = e.createObject(name, parent);
      o->transform().setPosition(p.position);
      o->transform().setLocalEulerAngles({0, p.yaw, 0});
      o->transform().setLocalScale(glm::vec3(p.scale));
      o->addComponent<MeshRenderer>(mesh, material);
    }
  };
  place("streetlamps", "streetlamp", s->lamp, s->lamps, paint);
  place("trees", "tree", s->tree, s->trees, leaves);
  // One static triangle mesh for every solid thing: a single object for the physics world.
  e.createObject("citysolids")->addComponent<MeshCollider>()->setMesh(s->solids);
}

}  // namespace fm::CityStreets
