#include "content/offroad/OffroadMapLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/meshes/MeshBuilder.h"
#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadProps.h"
#include "content/offroad/OffroadTerrain.h"
#include "platform/core/Engine.h"
#include "platform/core/RunCache.h"
#include "platform/physics/HeightGrid.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace fm::OffroadMapLayer {

namespace {

using namespace OffroadLayout;
using Color = MeshBuilder::Color;

// Heights of the shapes over the ground picture, m: each over the one before, far enough apart for
// the depth buffer from the large map's 430 m.
constexpr float kWaterY = 0.3f, kRockY = 0.3f, kTrackEdgeY = 0.6f, kTrackY = 0.9f, kDotY = 1.2f, kPadY = 1.5f;

constexpr Color kTrackEdge{120, 96, 66, 255};
constexpr Color kTrack{246, 232, 196, 255};
constexpr Color kBank{214, 196, 150, 255};
constexpr Color kWater{64, 136, 222, 255};
constexpr Color kCanyonFloor{96, 80, 68, 255};
constexpr Color kRim{58, 46, 38, 255};
constexpr Color kTree{26, 64, 30, 255};
constexpr Color kBush{44, 88, 40, 255};
constexpr Color kBoulder{120, 118, 112, 255};
constexpr Color kPickup{255, 200, 30, 255};
constexpr Color kYard{240, 120, 50, 255};
constexpr Color kMarkEdge{255, 255, 255, 255};

glm::mat4 flat(glm::vec2 at, float y, float yaw = 0) {
  return MeshBuilder::pose({at.x, y, at.y}, {0, yaw, 0});
}

// The map camera shares the scene's fog, which is worked out at the vertices: long shapes are cut
// into pieces of at most this many metres, so that none takes the fog of a far corner.
constexpr float kPiece = 20;

// The shapes in square pieces of the map kChunk metres across, each culled on its own: the corner
// map draws only the few under it.
constexpr float kChunk = 125;
constexpr int kChunksAcross = static_cast<int>(2 * OffroadTerrain::kHalfSize / kChunk);
struct Chunks {
  std::vector<MeshBuilder> parts = std::vector<MeshBuilder>(kChunksAcross * kChunksAcross);
  MeshBuilder& at(glm::vec2 p) {
    auto cell = [](float v) {
      return std::clamp(static_cast<int>((v + OffroadTerrain::kHalfSize) / kChunk), 0, kChunksAcross - 1);
    };
    return parts[static_cast<std::size_t>(cell(p.y) * kChunksAcross + cell(p.x))];
  }
};

// A flat band from a to b, `half` metres either side, with round ends.
void band(Chunks& m, glm::vec2 a, glm::vec2 b, float half, float y, Color c) {
  const float length = glm::length(b - a);
  const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPiece)));
  for (int k = 0; k < pieces && length > 0.01f; ++k) {
    const glm::vec2 from = a + (b - a) * (static_cast<float>(k) / pieces);
    const glm::vec2 to = a + (b - a) * (static_cast<float>(k + 1) / pieces);
    const glm::vec2 mid = (from + to) * 0.5f;
    m.at(mid).plane({2 * half, length / pieces}, 1, {1, 1}, flat(mid, y, yawFromTo(a, b)), c);
  }
  for (glm::vec2 end : {a, b}) m.at(end).coneTop(half, 0.05f, 12, flat(end, y), c);
}

void disc(Chunks& m, glm::vec2 at, float radius, float y, Color c, int sides = 6) {
  // A flat cone seen from above: its side is the disc.
  m.at(at).coneTop(radius, 0.05f, sides, flat(at, y), c);
}

void square(Chunks& m, glm::vec2 at, float edge, float y, Color c, float yaw = 0) {
  m.at(at).plane({edge, edge}, 1, {1, 1}, flat(at, y, yaw), c);
}

Color shadeOf(glm::vec3 c) {
  return {static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255),
          static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255),
          static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255), 255};
}

// The ground picture: one texel per height sample (5 m), soft green hills lit from the north-west,
// rock on the mountains, darker rock down in the canyons.
TexturePtr groundPicture(const HeightGrid& grid) {
  const int n = grid.samplesX();
  auto t = std::make_shared<Texture>("offroadmapground", n, grid.samplesZ());
  const std::vector<float>& h = grid.heights();
  auto at = [&](int i, int k) {
    return h[static_cast<std::size_t>(std::clamp(k, 0, n - 1)) * n + std::clamp(i, 0, n - 1)];
  };
  for (int k = 0; k < grid.samplesZ(); ++k)
    for (int i = 0; i < n; ++i) {
      const float height = at(i, k);
      // Slope towards the light (from -x, +z), per sample spacing.
      const float lit = (at(i - 1, k) - at(i + 1, k) + at(i, k + 1) - at(i, k - 1)) / (4 * grid.spacing());
      const float shade = std::clamp(0.92f + 1.4f * lit, 0.65f, 1.15f);
      glm::vec3 c(0.50f, 0.70f, 0.38f);
      c = glm::mix(c, glm::vec3(0.62f, 0.58f, 0.52f), std::clamp((height - 14) / 16, 0.0f, 1.0f));
      c = glm::mix(c, glm::vec3(0.42f, 0.36f, 0.31f), std::clamp((-height - 4) / 8, 0.0f, 1.0f));
      // Row 0 on top is the map's north (+z), as the map camera sees it.
      t->setPixel(i, grid.samplesZ() - 1 - k, glm::u8vec4(shadeOf(c * shade)));
    }
  t->setRepeat(false);
  t->markChanged();
  return t;
}

// The ground picture's surface: kPiece-metre cells (for the fog), in patches of a chunk each, its
// texture spread once over the whole map with the north edge at v = 0.
MeshPtr groundMesh(float size) {
  const int cells = static_cast<int>(kChunk / kPiece);
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshPatch> patches;
  const float half = size / 2, cell = kChunk / static_cast<float>(cells);
  for (int cz = 0; cz < kChunksAcross; ++cz)
    for (int cx = 0; cx < kChunksAcross; ++cx) {
      const auto base = static_cast<std::uint32_t>(vertices.size());
      const auto first = static_cast<std::uint32_t>(indices.size());
      const glm::vec2 corner(-half + static_cast<float>(cx) * kChunk,
                             -half + static_cast<float>(cz) * kChunk);
      for (int k = 0; k <= cells; ++k)
        for (int i = 0; i <= cells; ++i) {
          MeshVertex v;
          v.position = {corner.x + static_cast<float>(i) * cell, 0, corner.y + static_cast<float>(k) * cell};
          v.uv = {(v.position.x + half) / size, (half - v.position.z) / size};
          vertices.push_back(v);
        }
      for (int k = 0; k < cells; ++k)
        for (int i = 0; i < cells; ++i) {
          const auto a = base + static_cast<std::uint32_t>(k * (cells + 1) + i), b = a + 1,
                     d = a + static_cast<std::uint32_t>(cells + 1), c = d + 1;
          // Counter-clockwise seen from above: facing up.
          indices.insert(indices.end(), {a, d, c, a, c, b});
        }
      MeshPatch patch;
      patch.boundsMin = {corner.x, 0, corner.y};
      patch.boundsMax = {corner.x + kChunk, 0, corner.y + kChunk};
      patch.levels.push_back({first, static_cast<std::uint32_t>(indices.size()) - first, 0});
      patches.push_back(patch);
    }
  std::vector<std::uint32_t> patchIndices = indices;
  auto mesh = std::make_shared<Mesh>("offroadmapground", std::move(vertices), std::move(indices),
                                     std::move(patches), std::move(patchIndices));
  mesh->releaseCpuCopyAfterUpload();  // only the map camera draws it
  return mesh;
}

struct Layer {
  MeshPtr ground, shapes;
  TexturePtr picture;
};

Layer buildLayer(Engine& e) {
  Layer layer;
  const std::shared_ptr<const HeightGrid> grid = OffroadTerrain::grid(e);
  layer.picture = groundPicture(*grid);
  const float size = 2 * OffroadTerrain::kHalfSize;
  layer.ground = groundMesh(size);

  Chunks m;
  for (std::size_t k = 0; k < kPonds.size(); ++k) {
    disc(m, kPonds[k].centre, kPonds[k].radius + 3, kWaterY, kBank, 24);
    disc(m, kPonds[k].centre, kPonds[k].radius, kWaterY + 0.1f, kWater, 24);
  }
  for (const Canyon& c : kCanyons) {
    band(m, c.from, c.to, c.halfWidth + 1.5f, kRockY, kRim);
    band(m, c.from, c.to, c.halfWidth - 1, kRockY + 0.1f, kCanyonFloor);
  }
  for (const Level& l : kLevels) {
    const glm::vec2 legs[2][2] = {{kSlots[l.slot], l.pickup}, {l.pickup, l.drop}};
    for (const auto& leg : legs) {
      band(m, leg[0], leg[1], OffroadTerrain::kTrackHalfWidth + 1.2f, kTrackEdgeY, kTrackEdge);
      band(m, leg[0], leg[1], OffroadTerrain::kTrackHalfWidth, kTrackY, kTrack);
    }
  }
  for (const OffroadProps::Placement& p : OffroadProps::layout()) {
    const glm::vec2 at(p.position.x, p.position.z);
    switch (p.kind) {
      case OffroadProps::Placement::Kind::BroadleafTree:
      case OffroadProps::Placement::Kind::Pine:
        disc(m, at, 1.8f * p.scale, kDotY, kTree);
        break;
      case OffroadProps::Placement::Kind::Bush:
        disc(m, at, 1.0f * p.scale, kDotY, kBush);
        break;
      case OffroadProps::Placement::Kind::Rock:
        disc(m, at, 1.0f * p.scale, kDotY, kBoulder);
        break;
      default:
        break;  // stones and fences are too small for the map
    }
  }
  for (const Level& l : kLevels) {
    disc(m, l.pickup, 8.5f, kPadY, kMarkEdge, 16);
    disc(m, l.pickup, 6.5f, kPadY + 0.1f, kPickup, 16);
    square(m, l.drop, 16, kPadY, kMarkEdge);
    square(m, l.drop, 12, kPadY + 0.1f, kYard);
  }
  for (const glm::vec2& s : kSlots) square(m, s, 8, kPadY, kMarkEdge, 45);
  auto shapes = MeshBuilder::patched("offroadmapshapes", m.parts);
  shapes->releaseCpuCopyAfterUpload();  // only the map camera draws it
  layer.shapes = std::move(shapes);
  return layer;
}

}  // namespace

GameObject* build(Engine& e) {
  const std::shared_ptr<const Layer> layer =
      RunCache::of(e).get<Layer>("offroad.maplayer", [&e] { return buildLayer(e); });
  GameObject* root = e.createObject("MapLayer");
  root->transform().setPosition({0, kLift, 0});
  MaterialPtr picture = makeMaterial({1, 1, 1, 1}, layer->picture, "mapground");
  picture->unlit = true;
  MaterialPtr shapes = makeMaterial({1, 1, 1, 1}, nullptr, "mapshapes");
  shapes->unlit = true;
  for (auto [name, mesh, material] :
       {std::tuple{"MapGround", layer->ground, picture}, std::tuple{"MapShapes", layer->shapes, shapes}}) {
    GameObject* o = e.createObject(name, root);
    auto* r = o->addComponent<MeshRenderer>(mesh, material);
    r->setCastShadows(false);
  }
  return root;
}

}  // namespace fm::OffroadMapLayer
