#include "content/offroad/OffroadTracks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadTerrain.h"
#include "platform/core/Engine.h"
#include "platform/core/ParallelFor.h"
#include "platform/core/RunCache.h"
#include "platform/physics/HeightGrid.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace fm {

namespace {

using namespace OffroadLayout;

// Rows of the strip this far apart along the leg, and its columns across (metres from the centre
// line): enough for the strip to follow the ground's folds; the ruts and rims are in its texture.
// Further out, fewer.
constexpr float kRowSpacing = 1.25f;
const std::vector<float> kFineColumns{-OffroadTracks::kHalfWidth, -OffroadTracks::kHalfWidth / 2, 0.0f,
                                      OffroadTracks::kHalfWidth / 2, OffroadTracks::kHalfWidth};
constexpr float kCoarseRowSpacing = 5;
const std::vector<float> kCoarseColumns{-OffroadTracks::kHalfWidth, 0.0f, OffroadTracks::kHalfWidth};
constexpr float kCoarseLift = 0.25f;
// Under a yard (within this fraction of its radius: its rim wanders in by up to 5 %) the fine strip
// lies this far over the ground, below the yard's own lift.
constexpr float kYardInner = 0.92f;
constexpr float kUnderYardLift = 0.01f;
static_assert(kUnderYardLift < OffroadTracks::kYardLift);
constexpr float kPieceLength = 40;
// Levels of detail (see MeshPatch), at the high tier's 4 detail pixels: coarse from about 60 m,
// gone from about 250 m, where the fog leaves little more than the ground's own brown.
constexpr float kCoarseError = 0.36f;
constexpr float kVanishError = 3.8f;
// The earth's texture spans the strip's width and this many metres along it, then repeats; the
// mottling's noise repeats after the same length (kMottleCellsPerMetre * kTextureLength cells).
constexpr float kTextureLength = 20;
constexpr float kMottleCellsPerMetre = 0.35f;
constexpr int kTextureWidth = 128, kTextureHeight = 256;

// The ground under the strip at (x, z), raised by as much as the ground bulges there (its height
// over the mean of its neighbours a row apart), so that the strip's straight edges between rows
// stay over it where it is convex (the edges of the flat pads) without floating on plain slopes.
float groundHeight(const HeightGrid& grid, float x, float z) {
  const float h = OffroadTerrain::kHalfSize;
  auto at = [&](float dx, float dz) { return grid.heightAt(x + dx + h, z + dz + h); };
  const float here = at(0, 0), reach = OffroadTracks::kHalfWidth / 4;
  const float bulgeX = here - (at(reach, 0) + at(-reach, 0)) / 2;
  const float bulgeZ = here - (at(0, reach) + at(0, -reach)) / 2;
  return here + std::max(bulgeX, 0.0f) + std::max(bulgeZ, 0.0f);
}

glm::vec3 groundNormal(const HeightGrid& grid, float x, float z) {
  const float h = OffroadTerrain::kHalfSize;
  const float dx = grid.heightAt(x + 1 + h, z + h) - grid.heightAt(x - 1 + h, z + h);
  const float dz = grid.heightAt(x + h, z + 1 + h) - grid.heightAt(x + h, z - 1 + h);
  return glm::normalize(glm::vec3(-dx, 2, -dz));
}

float hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

// Value noise that repeats every `period` cells along y, 0..1.
float noise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int ix, int iy) { return hash01(ix, ((iy % period) + period) % period, seed); };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return (at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx) * (1 - sy) +
         (at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx) * sy;
}

// Packed earth, mottled along the track; darker down the ruts and at the rims. The mottling repeats
// every `periodCells` of its noise along the track.
glm::u8vec4 earth(float across, float along, int periodCells) {
  const float mottle = noise(across * 0.8f, along * kMottleCellsPerMetre, periodCells, 3u);
  glm::vec3 c = glm::vec3(0.56f, 0.43f, 0.29f) * (0.86f + 0.22f * mottle);
  // Soft profiles rather than lines: a worn rut about 20 cm wide under each wheel, the rim darkening
  // over its last 35 cm, a lighter crown between the ruts.
  const float a = std::abs(across);
  const float rut = (a - 0.65f) / 0.1f, crown = a / 0.3f;
  c *= 1 - 0.3f * std::exp(-rut * rut);
  const float rimStart = OffroadTracks::kHalfWidth - 0.35f;
  const float rim = std::clamp((a - rimStart) / 0.35f, 0.0f, 1.0f);
  c *= 1 - 0.22f * rim * rim * (3 - 2 * rim);
  c *= 1 + 0.05f * std::exp(-crown * crown);
  return glm::u8vec4(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f, 255);
}

}  // namespace

glm::u8vec4 OffroadTracks::earthColour(float across, float along) {
  return earth(across, along, 1 << 20);
}

TexturePtr OffroadTracks::earthTexture() {
  // Columns run across the strip, rim to rim; rows down it, kTextureLength metres in all; each
  // pixel is the earth at its centre.
  auto t = std::make_shared<Texture>("trackearth", kTextureWidth, kTextureHeight);
  const int period = static_cast<int>(std::lround(kTextureLength * kMottleCellsPerMetre));
  const float pixelAcross = 2 * kHalfWidth / kTextureWidth;
  for (int y = 0; y < kTextureHeight; ++y)
    for (int x = 0; x < kTextureWidth; ++x) {
      const float across = -kHalfWidth + (static_cast<float>(x) + 0.5f) * pixelAcross;
      const float along = (static_cast<float>(y) + 0.5f) * kTextureLength / kTextureHeight;
      t->setPixel(x, y, earth(across, along, period));
    }
  t->setRepeat(true);
  t->markChanged();
  return t;
}

MeshPtr OffroadTracks::stripMesh(const HeightGrid& ground, glm::vec2 a, glm::vec2 b) {
  const float length = glm::length(b - a);
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> finest, patchIndices;
  std::vector<MeshPatch> patches;
  if (!(length > 0)) return std::make_shared<Mesh>("track", vertices, finest);
  const glm::vec2 along = (b - a) / length, right(along.y, -along.x);
  // From rim to rim of the yards at both ends, a little into each.
  const float start = std::min(kYardRadius - 1.5f, length / 2), end = std::max(length - (kYardRadius - 1.5f), start);
  // A grid of rows from `d0` to `d1` metres along, `columns` across, `lift` over the ground; its
  // triangles are appended to `out`.
  auto grid = [&](float d0, float d1, float spacing, const std::vector<float>& columns, float lift,
                  bool tuckUnderYards, std::vector<std::uint32_t>& out) {
    const int rows = std::max(2, static_cast<int>(std::ceil((d1 - d0) / spacing)) + 1);
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (int r = 0; r < rows; ++r) {
      const float d = d0 + (d1 - d0) * static_cast<float>(r) / static_cast<float>(rows - 1);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // The edges wander a little in and out, so that the track's side is not ruled straight.
        const bool edge = c == 0 || c + 1 == columns.size();
        float across = columns[c];
        if (edge) across *= 1 + 0.08f * (noise(0, d * 0.4f, 1 << 20, c == 0 ? 7u : 8u) - 0.5f);
        const glm::vec2 p = a + along * d + right * across;
        // Inside a yard the strip dips under it, so that the yard's round rim, not the strip's
        // square end, is what shows where they meet.
        const bool inYard = std::min(glm::distance(p, a), glm::distance(p, b)) < kYardRadius * kYardInner;
        MeshVertex v;
        v.position = {p.x, groundHeight(ground, p.x, p.y) + (tuckUnderYards && inYard ? kUnderYardLift : lift), p.y};
        v.uv = {(columns[c] + kHalfWidth) / (2 * kHalfWidth), d / kTextureLength};
        // The ground's normal, so the strip takes the same light as the hill under it.
        v.normal = groundNormal(ground, p.x, p.y);
        vertices.push_back(v);
      }
    }
    const auto stride = static_cast<std::uint32_t>(columns.size());
    for (int r = 0; r + 1 < rows; ++r)
      for (std::uint32_t c = 0; c + 1 < stride; ++c) {
        const std::uint32_t i = first + static_cast<std::uint32_t>(r) * stride + c;
        // Clockwise seen from above: the strip faces up.
        out.insert(out.end(), {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1});
      }
  };
  // In pieces of kPieceLength metres, each drawn fine near, coarse (and lifted more, so that its
  // longer chords stay over the hills) further out, and not at all where the fog has it.
  const float span = end - start;
  if (!(span > 0)) return std::make_shared<Mesh>("track", vertices, finest);
  const int pieces = std::max(1, static_cast<int>(std::ceil(span / kPieceLength)));
  for (int k = 0; k < pieces; ++k) {
    const float d0 = start + span * static_cast<float>(k) / static_cast<float>(pieces);
    const float d1 = start + span * static_cast<float>(k + 1) / static_cast<float>(pieces);
    MeshPatch patch;
    const auto fineStart = static_cast<std::uint32_t>(patchIndices.size());
    const std::size_t fineVertex = vertices.size();
    grid(d0, d1, kRowSpacing, kFineColumns, kLift, true, patchIndices);
    finest.insert(finest.end(), patchIndices.begin() + fineStart, patchIndices.end());
    const auto coarseStart = static_cast<std::uint32_t>(patchIndices.size());
    grid(d0, d1, kCoarseRowSpacing, kCoarseColumns, kCoarseLift, false, patchIndices);
    const auto end = static_cast<std::uint32_t>(patchIndices.size());
    patch.clearBounds();
    for (std::size_t i = fineVertex; i < vertices.size(); ++i) {
      patch.enclose(vertices[i].position);
    }
    patch.levels = {{fineStart, coarseStart - fineStart, 0},
                    {coarseStart, end - coarseStart, kCoarseError},
                    {0, 0, kVanishError}};
    patches.push_back(patch);
  }
  auto mesh = std::make_shared<Mesh>("track", std::move(vertices), std::move(finest), std::move(patches),
                                     std::move(patchIndices));
  mesh->releaseCpuCopyAfterUpload();  // only drawn: wheels ride the height grid
  return mesh;
}

MeshPtr OffroadTracks::yardMesh(const HeightGrid& ground, glm::vec2 centre) {
  constexpr int kSegments = 28;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  // Rings of the disc: the middle, halfway out, the rim (which wanders like the tracks' edges).
  const float rings[] = {0.0f, 0.5f, 1.0f};
  for (float ring : rings)
    for (int k = 0; k < kSegments; ++k) {
      const float angle = 6.2831853f * static_cast<float>(k) / kSegments;
      float radius = kYardRadius * ring;
      if (ring == 1.0f) radius *= 1 + 0.1f * (noise(static_cast<float>(k) * 0.7f, centre.x * 0.1f, 1 << 20, 9u) - 0.5f);
      const glm::vec2 p = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
      MeshVertex v;
      v.position = {p.x, groundHeight(ground, p.x, p.y) + kYardLift, p.y};
      v.normal = groundNormal(ground, p.x, p.y);
      v.color = earthColour(ring == 1.0f ? kHalfWidth : 1.6f, static_cast<float>(k) * 2.1f + ring * 5);
      vertices.push_back(v);
    }
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < kSegments; ++k) {
      const auto i = static_cast<std::uint32_t>(r * kSegments + k);
      const auto j = static_cast<std::uint32_t>(r * kSegments + (k + 1) % kSegments);
      // Counter-clockwise angles run clockwise seen from above in these axes: faces up.
      indices.insert(indices.end(), {i, i + kSegments, j, j, i + kSegments, j + kSegments});
    }
  return std::make_shared<Mesh>("yard", std::move(vertices), std::move(indices));
}

GameObject* OffroadTracks::build(Engine& engine) {
  // The meshes, built once per run: every leg's strip, then every yard.
  struct Meshes {
    std::vector<MeshPtr> strips, yards;
    TexturePtr texture;
  };
  const auto meshes = RunCache::of(engine).get<Meshes>("offroad.tracks", [&] {
    const auto grid = OffroadTerrain::grid(engine);
    Meshes m;
    std::vector<std::pair<glm::vec2, glm::vec2>> legs;
    for (const Level& l : kLevels) legs.insert(legs.end(), {{kSlots[l.slot], l.pickup}, {l.pickup, l.drop}});
    m.strips.resize(legs.size());
    parallelFor(legs.size(), [&](std::size_t i) { m.strips[i] = stripMesh(*grid, legs[i].first, legs[i].second); });
    std::vector<glm::vec2> yards(kSlots.begin(), kSlots.end());
    for (const Level& l : kLevels) yards.insert(yards.end(), {l.pickup, l.drop});
    for (const glm::vec2& y : yards) m.yards.push_back(yardMesh(*grid, y));
    m.texture = earthTexture();
    return m;
  });
  GameObject* root = engine.createObject("Tracks");
  const MaterialPtr plainEarth = makeMaterial({1, 1, 1, 1}, nullptr, "track");
  const MaterialPtr texturedEarth = makeMaterial({1, 1, 1, 1}, meshes->texture, "track");
  int leg = 0;
  for (const MeshPtr& strip : meshes->strips) {
    // Legs meet in the yards; where one crosses another on the way, each lies a few millimetres
    // over the one before (in a cycle of four), so that one shows instead of a flicker of both.
    GameObject* o = engine.createObject("Track", root);
    o->transform().setPosition({0, kLegStep * static_cast<float>(leg++ % 4), 0});
    o->addComponent<MeshRenderer>(strip, texturedEarth)->setCastShadows(false);
  }
  for (const MeshPtr& yard : meshes->yards)
    engine.createObject("Yard", root)->addComponent<MeshRenderer>(yard, plainEarth)->setCastShadows(false);
  return root;
}

}  // namespace fm
