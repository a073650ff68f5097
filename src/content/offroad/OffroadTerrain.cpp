#include "content/offroad/OffroadTerrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/offroad/OffroadLayout.h"
#include "platform/core/Engine.h"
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
// Dirt tracks: metres either side of a leg's centre line.
constexpr float kTrackHalfWidth = 3.5f;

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

float shapedHeight(float x, float z) {
  const glm::vec2 p(x, z);
  float h = hills(x, z);
  forEachPad([&](const glm::vec2& c) {
    const float w = 1 - smoothstep(kPadRadius, kPadRadius + kPadBlend, glm::length(p - c));
    h = h + (hills(c.x, c.y) - h) * w;
  });
  for (std::size_t i = 0; i < kPonds.size(); ++i) {
    const Pond& pond = kPonds[i];
    const float d = glm::length(p - pond.centre);
    const float surface = hills(pond.centre.x, pond.centre.y) - kPondSink;
    const float bowl = d < pond.radius ? surface - kPondBedDepth * (1 - (d / pond.radius) * (d / pond.radius))
                                       : surface + (d - pond.radius) * 0.25f;
    h = std::min(h, bowl);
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
  float track = 1e9f;
  forEachLeg(
      [&](const glm::vec2& a, const glm::vec2& b) { track = std::min(track, segmentDistance(p, a, b)); });
  glm::vec3 grass(0.36f, 0.55f, 0.22f);
  grass *= 0.9f + 0.1f * std::sin(x * 0.31f + z * 0.17f);
  const glm::vec3 dirt(0.55f, 0.42f, 0.27f);
  const glm::vec3 rock(0.45f, 0.43f, 0.40f);
  const glm::vec3 sand(0.76f, 0.70f, 0.50f);
  glm::vec3 c = glm::mix(grass, dirt, 1 - smoothstep(kTrackHalfWidth, kTrackHalfWidth + 1.5f, track));
  for (const Canyon& k : kCanyons)
    if (segmentDistance(p, k.from, k.to) < k.halfWidth + 2) c = rock;
  for (std::size_t i = 0; i < kPonds.size(); ++i)
    if (glm::length(p - kPonds[i].centre) < kPonds[i].radius + 3) c = sand;
  if (h > 12) c = glm::mix(c, rock, smoothstep(12, 30, h));
  return glm::u8vec4(glm::clamp(c, 0.0f, 1.0f) * 255.0f, 255);
}

float sampleCoord(int i) {
  return -OffroadTerrain::kHalfSize + static_cast<float>(i) * OffroadTerrain::kSpacing;
}

}  // namespace

float OffroadTerrain::heightAt(float x, float z) {
  return shapedHeight(x, z);
}

float OffroadTerrain::pondLevel(int index) {
  const Pond& pond = kPonds[static_cast<std::size_t>(index)];
  return hills(pond.centre.x, pond.centre.y) - kPondSink;
}

GameObject* OffroadTerrain::build(Engine& engine) {
  std::vector<float> heights(static_cast<std::size_t>(kSamples * kSamples));
  for (int k = 0; k < kSamples; ++k)
    for (int i = 0; i < kSamples; ++i) heights[k * kSamples + i] = heightAt(sampleCoord(i), sampleCoord(k));
  auto h = [&](int i, int k) {
    return heights[std::clamp(k, 0, kSamples - 1) * kSamples + std::clamp(i, 0, kSamples - 1)];
  };

  std::vector<MeshVertex> vertices;
  vertices.reserve(heights.size());
  for (int k = 0; k < kSamples; ++k)
    for (int i = 0; i < kSamples; ++i) {
      MeshVertex v;
      const float x = sampleCoord(i);
      const float z = sampleCoord(k);
      v.position = {x, h(i, k), z};
      v.normal =
          glm::normalize(glm::vec3(h(i - 1, k) - h(i + 1, k), 2 * kSpacing, h(i, k - 1) - h(i, k + 1)));
      v.uv = {x / 8, z / 8};
      v.color = groundColour(x, z, h(i, k));
      vertices.push_back(v);
    }
  std::vector<std::uint32_t> indices;
  indices.reserve(static_cast<std::size_t>((kSamples - 1) * (kSamples - 1) * 6));
  for (int k = 0; k + 1 < kSamples; ++k)
    for (int i = 0; i + 1 < kSamples; ++i) {
      const auto a = static_cast<std::uint32_t>(k * kSamples + i);
      const std::uint32_t right = a + 1;
      const auto up = static_cast<std::uint32_t>(a + kSamples);
      const std::uint32_t diagonal = up + 1;
      indices.insert(indices.end(), {a, up, right, right, up, diagonal});
    }

  GameObject* root = engine.createObject("Terrain");
  root->addComponent<MeshRenderer>(std::make_shared<Mesh>("terrain", std::move(vertices), std::move(indices)),
                                   makeMaterial({1, 1, 1, 1}, nullptr, "ground"));
  GameObject* ground = engine.createObject("TerrainCollider", root);
  ground->transform().setLocalPosition({-kHalfSize, 0, -kHalfSize});
  auto* collider = ground->addComponent<HeightFieldCollider>();
  collider->setFriction(0.9f);
  collider->setHeights(kSamples, kSamples, kSpacing, std::move(heights));
  return root;
}

}  // namespace fm
