#include "content/offroad/OffroadTerrain.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

#include "content/offroad/OffroadLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/ParallelFor.h"
#include "platform/core/RunCache.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace fm {

namespace {

using namespace OffroadLayout;

// Flat pads around spawn slots and level points: a parked vehicle stands level there.
constexpr float kPadRadius = 14;
constexpr float kPadBlend = 12;
// A pond's water lies this far below the ground at its centre; its bed drops 2.5 m more.
constexpr float kPondSink = 1.2f;
constexpr float kPondBedDepth = 2.5f;
// The mountains at the map edge start this far from the centre.
constexpr float kRimStart = 455;
// Canyon walls fall over this many metres (one grid cell: a sheer drop).
constexpr float kCliffWidth = 4;
constexpr float kTrackHalfWidth = OffroadTerrain::kTrackHalfWidth;

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float hills(float x, float z) {
  return 3.5f * std::sin(x / 55) * std::cos(z / 70) + 2.0f * std::sin((x + z) / 45 + 1) +
         1.2f * std::cos((x - 2 * z) / 38);
}

float segmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

template <class F>
void forEachPad(F&& f) {
  for (const glm::vec2& s : kSlots) f(s);
  for (const Level& l : kLevels) {
    f(l.pickup);
    f(l.drop);
  }
}

template <class F>
void forEachLeg(F&& f) {
  for (const Level& l : kLevels) {
    f(kSlots[l.slot], l.pickup);
    f(l.pickup, l.drop);
  }
}

// What the shaping needs of each pad and pond, worked out once: the hills' height at its centre.
struct ShapeTables {
  struct Pad {
    glm::vec2 centre;
    float height;
  };
  struct Bowl {
    glm::vec2 centre;
    float radius;
    float surface;
  };
  std::vector<Pad> pads;
  std::vector<Bowl> bowls;
};

const ShapeTables& shapeTables() {
  static const ShapeTables tables = [] {
    ShapeTables t;
    forEachPad([&](const glm::vec2& c) { t.pads.push_back({c, hills(c.x, c.y)}); });
    for (const Pond& pond : kPonds)
      t.bowls.push_back({pond.centre, pond.radius, hills(pond.centre.x, pond.centre.y) - kPondSink});
    return t;
  }();
  return tables;
}

float shapedHeight(float x, float z) {
  const ShapeTables& tables = shapeTables();
  const glm::vec2 p(x, z);
  float h = hills(x, z);
  constexpr float kPadReach = kPadRadius + kPadBlend;
  for (const ShapeTables::Pad& pad : tables.pads) {
    // Beyond its blend a pad leaves the ground alone (its weight is 0).
    const glm::vec2 d = p - pad.centre;
    if (std::abs(d.x) >= kPadReach || std::abs(d.y) >= kPadReach) continue;
    const float w = 1 - smoothstep(kPadRadius, kPadReach, glm::length(d));
    h = h + (pad.height - h) * w;
  }
  for (const ShapeTables::Bowl& bowl : tables.bowls) {
    const float d = glm::length(p - bowl.centre);
    const float depth = d < bowl.radius
                            ? bowl.surface - kPondBedDepth * (1 - (d / bowl.radius) * (d / bowl.radius))
                            : bowl.surface + (d - bowl.radius) * 0.25f;
    h = std::min(h, depth);
  }
  for (const Canyon& c : kCanyons) {
    const float d = segmentDistance(p, c.from, c.to);
    h -= OffroadTerrain::kCanyonDepth * smoothstep(c.halfWidth, c.halfWidth - kCliffWidth, d);
  }
  const float edge = std::max(std::abs(x), std::abs(z)) - kRimStart;
  if (edge > 0) h += edge * edge * 0.05f;
  return h;
}

glm::u8vec4 groundColour(float x, float z, float h) {
  const glm::vec2 p(x, z);
  const float track = OffroadTerrain::trackDistance(x, z);
  glm::vec3 grass(0.36f, 0.55f, 0.22f);
  grass *= 0.9f + 0.1f * std::sin(x * 0.31f + z * 0.17f);
  const glm::vec3 dirt(0.55f, 0.42f, 0.27f);
  const glm::vec3 rock(0.45f, 0.43f, 0.40f);
  const glm::vec3 sand(0.76f, 0.70f, 0.50f);
  glm::vec3 c = glm::mix(grass, dirt, 1 - smoothstep(kTrackHalfWidth, kTrackHalfWidth + 1.5f, track));
  // The canyons' own stone, the cliff faces' sandstone, so the ground between them reads as one rock.
  const glm::vec3 canyonRock(0.60f, 0.49f, 0.39f);
  for (const Canyon& k : kCanyons)
    if (segmentDistance(p, k.from, k.to) < k.halfWidth + 2) c = canyonRock;
  for (std::size_t i = 0; i < kPonds.size(); ++i)
    if (glm::length(p - kPonds[i].centre) < kPonds[i].radius + 3) c = sand;
  if (h > 12) c = glm::mix(c, rock, smoothstep(12, 30, h));
  return glm::u8vec4(glm::clamp(c, 0.0f, 1.0f) * 255.0f, 255);
}

float sampleCoord(int i) {
  return -OffroadTerrain::kHalfSize + static_cast<float>(i) * OffroadTerrain::kSpacing;
}

// The ground is drawn in square chunks of kChunkCells grid cells (100 m), each at one of several
// levels of detail: every kLevelSteps[n]-th sample of the grid. Far away a chunk of gentle hills is
// a few dozen triangles instead of 800; chunks with canyon walls or tracks keep their detail
// further out, as their levels' errors say.
constexpr int kChunkCells = 20;
constexpr int kChunks = (OffroadTerrain::kSamples - 1) / kChunkCells;
constexpr std::array<int, 5> kLevelSteps{1, 2, 4, 10, 20};
static_assert(kChunks * kChunkCells == OffroadTerrain::kSamples - 1);
// A level's colours stray by up to 0..1 (the largest channel); such a difference counts as this
// many metres of error per metre of the level's cell: a blurred track edge is about a cell wide.
constexpr float kColourErrorPerMetre = 0.25f;
// Only chunks with a slope steeper than this somewhere (canyon walls, the mountains at the rim) cast
// shadows: under the sun's 50 degrees the rolling hills shadow nothing.
constexpr float kCastingSlopeDegrees = 40;
// Skirts hang below the chunk edges this much deeper than the levels on either side can differ,
// hiding the cracks where chunks at different levels meet.
constexpr float kSkirtMargin = 0.1f;

// Samples of the grid, clamped to its edge.
struct Grid {
  const std::vector<float>& heights;
  const std::vector<glm::u8vec4>& colours;
  static int clamp(int i) { return std::clamp(i, 0, OffroadTerrain::kSamples - 1); }
  float height(int i, int k) const { return heights[clamp(k) * OffroadTerrain::kSamples + clamp(i)]; }
  glm::vec3 colour(int i, int k) const {
    return glm::vec3(colours[clamp(k) * OffroadTerrain::kSamples + clamp(i)]) / 255.0f;
  }
  // The slope across `step` samples either side: the finest level's normal at step 1, and for the
  // coarser ones the shading of the hills they keep, not of bumps between their samples.
  glm::vec3 normal(int i, int k, int step) const {
    return glm::normalize(glm::vec3(height(i - step, k) - height(i + step, k),
                                    2 * step * OffroadTerrain::kSpacing,
                                    height(i, k - step) - height(i, k + step)));
  }
  // The colour a level with samples `step` apart shows at sample (i, k): the finest colours
  // weighted as linear interpolation spreads them, so tracks fade out far away instead of flickering.
  glm::vec3 filteredColour(int i, int k, int step) const {
    if (step == 1) return colour(i, k);
    glm::vec3 sum(0);
    float weights = 0;
    for (int dk = 1 - step; dk < step; ++dk)
      for (int di = 1 - step; di < step; ++di) {
        const int si = i + di, sk = k + dk;
        if (si < 0 || sk < 0 || si >= OffroadTerrain::kSamples || sk >= OffroadTerrain::kSamples) continue;
        const auto w = static_cast<float>((step - std::abs(di)) * (step - std::abs(dk)));
        sum += colour(si, sk) * w;
        weights += w;
      }
    return sum / weights;
  }
};

// One chunk level's samples: (n + 1)^2 of them, `step` grid samples apart.
struct ChunkLevel {
  int i0, k0, step, n;
  std::vector<float> heights;
  std::vector<glm::vec3> colours;
  float height(int a, int b) const { return heights[b * (n + 1) + a]; }
  glm::vec3 colour(int a, int b) const { return colours[b * (n + 1) + a]; }
  // Linear interpolation over the level's triangles (each cell split along its (a, b)-(a+1, b+1)
  // diagonal, as the collider splits it) at grid sample (i, k).
  template <class T, class Get>
  T at(int i, int k, Get get) const {
    const int a = std::min((i - i0) / step, n - 1), b = std::min((k - k0) / step, n - 1);
    const float u = static_cast<float>(i - i0 - a * step) / static_cast<float>(step);
    const float w = static_cast<float>(k - k0 - b * step) / static_cast<float>(step);
    if (w >= u) return get(a, b) + (get(a, b + 1) - get(a, b)) * w + (get(a + 1, b + 1) - get(a, b + 1)) * u;
    return get(a, b) + (get(a + 1, b) - get(a, b)) * u + (get(a + 1, b + 1) - get(a + 1, b)) * w;
  }
};

ChunkLevel sampleLevel(const Grid& grid, int i0, int k0, int step) {
  ChunkLevel l{i0, k0, step, kChunkCells / step, {}, {}};
  for (int b = 0; b <= l.n; ++b)
    for (int a = 0; a <= l.n; ++a) {
      l.heights.push_back(grid.height(i0 + a * step, k0 + b * step));
      l.colours.push_back(grid.filteredColour(i0 + a * step, k0 + b * step, step));
    }
  return l;
}

// The largest height difference (metres) and colour difference (0..1) between a level and the
// finest grid, over the chunk's samples: both surfaces are flat between them.
glm::vec2 levelError(const Grid& grid, const ChunkLevel& l) {
  glm::vec2 e(0);
  for (int k = l.k0; k <= l.k0 + kChunkCells; ++k)
    for (int i = l.i0; i <= l.i0 + kChunkCells; ++i) {
      const float h = l.at<float>(i, k, [&](int a, int b) { return l.height(a, b); });
      const glm::vec3 c = l.at<glm::vec3>(i, k, [&](int a, int b) { return l.colour(a, b); });
      const glm::vec3 dc = glm::abs(c - grid.colour(i, k));
      e = glm::max(e, glm::vec2(std::abs(h - grid.height(i, k)), std::max({dc.r, dc.g, dc.b})));
    }
  return e;
}

// The largest height difference (metres) between a level and the finest grid along each edge of
// its chunk (south, east, north, west): where a neighbour at another level can open a crack.
std::array<float, 4> edgeErrors(const Grid& grid, const ChunkLevel& l) {
  std::array<float, 4> e{};
  for (int j = 0; j <= kChunkCells; ++j) {
    const int side[4][2] = {
        {l.i0 + j, l.k0}, {l.i0 + kChunkCells, l.k0 + j}, {l.i0 + j, l.k0 + kChunkCells}, {l.i0, l.k0 + j}};
    for (int n = 0; n < 4; ++n) {
      const int i = side[n][0], k = side[n][1];
      const float h = l.at<float>(i, k, [&](int a, int b) { return l.height(a, b); });
      e[n] = std::max(e[n], std::abs(h - grid.height(i, k)));
    }
  }
  return e;
}

// The ground's mesh: its finest surface as the triangles everyone reads, and its chunks as patches
// with their levels and skirts.
// Whether any cell of the chunk whose first sample is (i0, k0) rises more steeply than
// kCastingSlopeDegrees between neighbouring samples.
bool hasSteepSlope(const Grid& grid, int i0, int k0) {
  const float rise = OffroadTerrain::kSpacing * std::tan(glm::radians(kCastingSlopeDegrees));
  for (int k = k0; k <= k0 + kChunkCells; ++k)
    for (int i = i0; i <= i0 + kChunkCells; ++i) {
      const float h = grid.height(i, k);
      if (std::abs(grid.height(i + 1, k) - h) > rise || std::abs(grid.height(i, k + 1) - h) > rise) return true;
    }
  return false;
}

MeshPtr buildGroundMesh(const std::vector<float>& heights, const std::vector<glm::u8vec4>& colours) {
  const Grid grid{heights, colours};
  // Every chunk's levels, their errors, and how far each level's edges stray from the finest.
  std::vector<std::vector<ChunkLevel>> levels(kChunks * kChunks);
  std::vector<std::vector<glm::vec2>> errors(kChunks * kChunks);
  std::vector<std::vector<std::array<float, 4>>> edges(kChunks * kChunks);
  std::vector<std::array<float, 4>> worstEdge(kChunks * kChunks, std::array<float, 4>{});
  parallelFor(kChunks * kChunks, [&](std::size_t c) {
    const int cx = static_cast<int>(c) % kChunks, cz = static_cast<int>(c) / kChunks;
    for (int step : kLevelSteps) {
      levels[c].push_back(sampleLevel(grid, cx * kChunkCells, cz * kChunkCells, step));
      errors[c].push_back(step == 1 ? glm::vec2(0) : levelError(grid, levels[c].back()));
      edges[c].push_back(edgeErrors(grid, levels[c].back()));
      for (int n = 0; n < 4; ++n) worstEdge[c][n] = std::max(worstEdge[c][n], edges[c].back()[n]);
    }
  });

  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> fine, patchIndices;
  std::vector<MeshPatch> patches;
  for (int cz = 0; cz < kChunks; ++cz)
    for (int cx = 0; cx < kChunks; ++cx) {
      const int c = cz * kChunks + cx;
      MeshPatch patch;
      const std::size_t chunkBase = vertices.size();
      patch.boundsMin = patch.boundsMax =
          glm::vec3(sampleCoord(cx * kChunkCells), grid.height(cx * kChunkCells, cz * kChunkCells),
                    sampleCoord(cz * kChunkCells));
      float maxError = 0;
      for (std::size_t n = 0; n < kLevelSteps.size(); ++n) {
        const ChunkLevel& l = levels[c][n];
        const auto base = static_cast<std::uint32_t>(vertices.size());
        auto index = [&](int a, int b) { return base + static_cast<std::uint32_t>(b * (l.n + 1) + a); };
        for (int b = 0; b <= l.n; ++b)
          for (int a = 0; a <= l.n; ++a) {
            const int i = l.i0 + a * l.step, k = l.k0 + b * l.step;
            MeshVertex v;
            v.position = {sampleCoord(i), l.height(a, b), sampleCoord(k)};
            v.normal = grid.normal(i, k, l.step);
            v.uv = {v.position.x / 8, v.position.z / 8};
            v.color = glm::u8vec4(glm::vec4(glm::clamp(l.colour(a, b), 0.0f, 1.0f) * 255.0f + 0.5f, 255));
            vertices.push_back(v);
          }
        MeshPatch::Level level;
        level.firstIndex = static_cast<std::uint32_t>(patchIndices.size());
        // Cells split along the same diagonal as the collider's, so wheels touch the drawn ground;
        // a coarse level's diagonals then run along the finest's, and its error peaks at samples.
        for (int b = 0; b < l.n; ++b)
          for (int a = 0; a < l.n; ++a)
            patchIndices.insert(patchIndices.end(), {index(a, b), index(a, b + 1), index(a + 1, b + 1),
                                                     index(a, b), index(a + 1, b + 1), index(a + 1, b)});
        if (n == 0) fine.insert(fine.end(), patchIndices.begin() + level.firstIndex, patchIndices.end());
        // Skirts on the edges shared with other chunks, facing away from this one.
        struct Edge {
          int neighbour;           // chunk index across the edge, -1 at the map's rim
          glm::ivec2 from, along;  // first sample and direction, in level samples
        };
        const Edge sides[4] = {
            {cz > 0 ? c - kChunks : -1, {l.n, 0}, {-1, 0}},           // south (-z), walked west
            {cx + 1 < kChunks ? c + 1 : -1, {l.n, l.n}, {0, -1}},     // east (+x), walked south
            {cz + 1 < kChunks ? c + kChunks : -1, {0, l.n}, {1, 0}},  // north (+z), walked east
            {cx > 0 ? c - 1 : -1, {0, 0}, {0, 1}},                    // west (-x), walked north
        };
        for (int side = 0; side < 4; ++side) {
          const Edge& e = sides[side];
          if (e.neighbour < 0) continue;
          // This level's edge and the neighbour's (at any of its levels) each stray from the finest.
          const float depth = edges[c][n][side] + worstEdge[e.neighbour][(side + 2) % 4] + kSkirtMargin;
          const auto bottom = static_cast<std::uint32_t>(vertices.size());
          for (int j = 0; j <= l.n; ++j) {
            const glm::ivec2 p = e.from + e.along * j;
            MeshVertex v = vertices[index(p.x, p.y)];
            v.position.y -= depth;
            vertices.push_back(v);
          }
          // Walking the edge with the chunk on the left, (top j, top j + 1, bottom j) faces out.
          for (int j = 0; j < l.n; ++j) {
            const glm::ivec2 p = e.from + e.along * j, q = p + e.along;
            const std::uint32_t t0 = index(p.x, p.y), t1 = index(q.x, q.y);
            const auto b0 = bottom + static_cast<std::uint32_t>(j), b1 = b0 + 1;
            patchIndices.insert(patchIndices.end(), {t0, b0, t1, t1, b0, b1});
          }
        }
        level.indexCount = static_cast<std::uint32_t>(patchIndices.size()) - level.firstIndex;
        const glm::vec2 e = errors[c][n];
        maxError = std::max({maxError, e.x, e.y * kColourErrorPerMetre * l.step * OffroadTerrain::kSpacing});
        level.error = maxError;
        patch.levels.push_back(level);
      }
      patch.castsShadows = hasSteepSlope(grid, cx * kChunkCells, cz * kChunkCells);
      for (std::size_t v = chunkBase; v < vertices.size(); ++v) {
        patch.enclose(vertices[v].position);
      }
      patches.push_back(std::move(patch));
    }
  auto mesh = std::make_shared<Mesh>("terrain", std::move(vertices), std::move(fine), std::move(patches),
                                     std::move(patchIndices));
  // Wheels and passengers read the height grid, never these triangles: the GPU's copy is enough.
  mesh->releaseCpuCopyAfterUpload();
  return mesh;
}

}  // namespace

float OffroadTerrain::heightAt(float x, float z) {
  return shapedHeight(x, z);
}

float OffroadTerrain::trackDistance(float x, float z) {
  const glm::vec2 p(x, z);
  float track = 1e9f;
  forEachLeg(
      [&](const glm::vec2& a, const glm::vec2& b) { track = std::min(track, segmentDistance(p, a, b)); });
  return track;
}

float OffroadTerrain::pondLevel(int index) {
  const Pond& pond = kPonds[static_cast<std::size_t>(index)];
  return hills(pond.centre.x, pond.centre.y) - kPondSink;
}

namespace {

// The ground's data, built once per run: every load of the scene shares the grid (and with it the
// collider's Bullet shape) and the mesh.
struct Ground {
  std::shared_ptr<const HeightGrid> grid;
  MeshPtr mesh;
};

Ground buildGround() {
  using T = OffroadTerrain;
  std::vector<float> heights(static_cast<std::size_t>(T::kSamples * T::kSamples));
  parallelFor(T::kSamples, [&](std::size_t k) {
    for (int i = 0; i < T::kSamples; ++i)
      heights[k * T::kSamples + i] = T::heightAt(sampleCoord(i), sampleCoord(static_cast<int>(k)));
  });
  Ground g;
  g.grid = std::make_shared<const HeightGrid>(T::kSamples, T::kSamples, T::kSpacing, heights);
  // The collider's tree and edge data take as long as the mesh: build them on a worker meanwhile
  // (the collider, created at scale 1 under the root, finds them ready).
  auto collider = startTask([grid = g.grid] { grid->meshShapes(glm::vec3(1)); });
  std::vector<glm::u8vec4> colours(heights.size());
  parallelFor(T::kSamples, [&](std::size_t k) {
    for (int i = 0; i < T::kSamples; ++i)
      colours[k * T::kSamples + i] =
          groundColour(sampleCoord(i), sampleCoord(static_cast<int>(k)), heights[k * T::kSamples + i]);
  });
  g.mesh = buildGroundMesh(heights, colours);
  collider.wait();
  return g;
}

// The run's ground, being built or built: the first caller starts building it on a worker.
using PendingGround = std::shared_future<Ground>;
std::shared_ptr<const PendingGround> pendingGround(Engine& engine) {
  return RunCache::of(engine).get<PendingGround>(
      "offroad.ground", [] { return PendingGround(startTask(buildGround)); });
}

}  // namespace

void OffroadTerrain::prepare(Engine& engine) {
  pendingGround(engine);
}

bool OffroadTerrain::ready(Engine& engine) {
  return pendingGround(engine)->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

MeshPtr OffroadTerrain::mesh(Engine& engine) {
  return pendingGround(engine)->get().mesh;
}

std::shared_ptr<const HeightGrid> OffroadTerrain::grid(Engine& engine) {
  return pendingGround(engine)->get().grid;
}

GameObject* OffroadTerrain::build(Engine& engine) {
  const auto pending = pendingGround(engine);
  const Ground* ground = &pending->get();
  GameObject* root = engine.createObject("Terrain");
  root->addComponent<MeshRenderer>(ground->mesh, makeMaterial({1, 1, 1, 1}, nullptr, "ground"));
  GameObject* collider = engine.createObject("TerrainCollider", root);
  collider->transform().setLocalPosition({-kHalfSize, 0, -kHalfSize});
  auto* field = collider->addComponent<HeightFieldCollider>();
  field->setFriction(0.9f);
  field->setGrid(ground->grid);
  return root;
}

}  // namespace fm
