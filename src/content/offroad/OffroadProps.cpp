#include "content/offroad/OffroadProps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadTerrain.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"

namespace fm {

namespace {

using namespace OffroadLayout;
using Kind = OffroadProps::Placement::Kind;

// Route signs: one every kSignSpacing metres along a leg, kSignOffset metres to the right of its
// centre line (just off the track), the first kSignStart metres into it.
constexpr float kSignSpacing = 45;
constexpr float kSignOffset = 5.5f;
constexpr float kSignStart = 25;

float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float segmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// Smooth noise 0..1 over metres, `cell` metres per feature: where the groves are.
float lattice(int x, int z, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

float groveNoise(float x, float z, float cell, std::uint32_t seed) {
  const float fx = x / cell, fz = z / cell;
  const int x0 = static_cast<int>(std::floor(fx)), z0 = static_cast<int>(std::floor(fz));
  const float tx = smoothstep(0, 1, fx - x0), tz = smoothstep(0, 1, fz - z0);
  const float a = lattice(x0, z0, seed), b = lattice(x0 + 1, z0, seed);
  const float c = lattice(x0, z0 + 1, seed), d = lattice(x0 + 1, z0 + 1, seed);
  return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
}

template <class F>
void forEachLeg(F&& f) {
  for (const Level& l : kLevels) {
    f(kSlots[l.slot], l.pickup);
    f(l.pickup, l.drop);
  }
}

glm::vec3 onGround(glm::vec2 p, float sink = 0) {
  return {p.x, OffroadTerrain::heightAt(p.x, p.y) - sink, p.y};
}

// The steepest rise of the ground around (x, z) over `reach` metres: fences and big rocks keep off
// slopes they would float over.
float slope(float x, float z, float reach) {
  const float h = OffroadTerrain::heightAt(x, z);
  float worst = 0;
  for (glm::vec2 d : {glm::vec2(reach, 0), glm::vec2(-reach, 0), glm::vec2(0, reach), glm::vec2(0, -reach)})
    worst = std::max(worst, std::abs(OffroadTerrain::heightAt(x + d.x, z + d.y) - h) / reach);
  return worst;
}

void scatter(std::vector<OffroadProps::Placement>& out, Random& random) {
  constexpr float kCell = 9;  // a jittered grid of candidate spots
  const float half = OffroadTerrain::kHalfSize - 12;
  for (float z = -half; z < half; z += kCell)
    for (float x = -half; x < half; x += kCell) {
      const glm::vec2 p(x + random.range(0.0f, kCell), z + random.range(0.0f, kCell));
      const float roll = random.value(), yaw = random.range(0.0f, 360.0f), size = random.range(0.8f, 1.25f);
      if (!OffroadProps::freeGround(p.x, p.y) || OffroadTerrain::trackDistance(p.x, p.y) < OffroadProps::kClearOfTrack)
        continue;
      const float grove = groveNoise(p.x, p.y, 70, 7u);
      // Groves where the noise is high, pines more on high ground; a few lone trees in the open.
      // (The ground's height is worked out only for what is placed: it is the costly part.)
      const float treeChance = smoothstep(0.52f, 0.75f, grove) * 0.85f + 0.025f;
      if (roll < treeChance) {
        const glm::vec3 at = onGround(p, 0.1f);
        const bool pine = lattice(static_cast<int>(p.x), static_cast<int>(p.y), 9u) < 0.3f + 0.04f * at.y;
        out.push_back({pine ? Kind::Pine : Kind::BroadleafTree, at, yaw, size});
        continue;
      }
      // Bushes at the groves' edges and here and there; boulders scattered, more on high ground.
      const float edge = 1 - std::abs(grove - 0.5f) * 4;
      if (roll < treeChance + std::max(edge, 0.0f) * 0.35f + 0.05f) {
        out.push_back({Kind::Bush, onGround(p, 0.05f), yaw, size});
      } else if (roll > 0.9f) {
        const glm::vec3 at = onGround(p);
        if (roll > 0.965f - 0.004f * std::max(at.y, 0.0f) && slope(p.x, p.y, 1.5f) < 0.5f)
          out.push_back({Kind::Rock, at, yaw, size * random.range(0.8f, 1.6f)});
      }
    }
}

// Small stones along both edges of every leg, so that the track's sides read from the driver's
// seat; and farm fences on one side of some legs, following the ground.
void trackside(std::vector<OffroadProps::Placement>& out, Random& random) {
  int leg = 0;
  forEachLeg([&](const glm::vec2& a, const glm::vec2& b) {
    const float length = glm::length(b - a);
    const glm::vec2 along = (b - a) / length, right(along.y, -along.x);
    const float yaw = yawFromTo(a, b);
    for (float d = 0; d < length; d += random.range(5.0f, 11.0f)) {
      const float side = random.value() < 0.5f ? -1.0f : 1.0f;
      const glm::vec2 p = a + along * d + right * side * random.range(4.3f, 5.2f);
      if (!OffroadProps::freeGround(p.x, p.y) || OffroadTerrain::trackDistance(p.x, p.y) < 4.2f) continue;
      out.push_back({Kind::Stone, onGround(p), random.range(0.0f, 360.0f), random.range(0.22f, 0.42f)});
    }
    if (leg++ % 3 == 0) {
      // One run of fence, on the left, from 30 m in, as long as the ground lets it run.
      const glm::vec2 start = a + along * 30.0f - right * 8.5f;
      for (float d = 0; d < std::min(90.0f, length - 60); d += 3) {
        const glm::vec2 p = start + along * d;
        if (!OffroadProps::freeGround(p.x, p.y) || !OffroadProps::freeGround(p.x + along.x * 3, p.y + along.y * 3) ||
            OffroadTerrain::trackDistance(p.x, p.y) < 7.5f || slope(p.x, p.y, 3) > 0.25f)
          break;
        // The stretch runs along its own +x: turned a quarter from the leg's heading.
        out.push_back({Kind::Fence, onGround(p, 0.08f), yaw - 90, 1});
      }
    }
  });
}

struct KindLook {
  const char* model;
  float switchError;
  float vanishError;
};

// Errors (see MeshPatch) worked out for the 60-degree view at 720 rows, the scene's fog and the
// high tier's 4 detail pixels: trees turn coarse from about 30 m and go at about 200 m, where the
// fog has half hidden them; bushes, fences and rocks go from 100 to 120 m. Lower tiers allow more
// pixels, and so drop them nearer. (Not a measured error: the distances are what was chosen.)
KindLook lookOf(Kind kind) {
  switch (kind) {
    case Kind::BroadleafTree:
      return {"props/tree_broadleaf", 0.18f, 2.2f};
    case Kind::Pine:
      return {"props/tree_pine", 0.18f, 2.2f};
    case Kind::Bush:
      return {"props/bush", 0.14f, 0.68f};
    case Kind::Rock:
    case Kind::Stone:
      return {"props/rock", 0.14f, 0.88f};
    case Kind::Fence:
      return {"props/fence", 0.1f, 0.68f};
  }
  return {"props/rock", 0.14f, 0.88f};
}

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::BroadleafTree:
      return "tree";
    case Kind::Pine:
      return "pine";
    case Kind::Bush:
      return "bush";
    case Kind::Rock:
      return "rock";
    case Kind::Stone:
      return "stone";
    case Kind::Fence:
      return "fence";
  }
  return "prop";
}

}  // namespace

bool OffroadProps::freeGround(float x, float z) {
  const glm::vec2 p(x, z);
  for (const glm::vec2& s : kSlots)
    if (glm::length(p - s) < kClearOfPad) return false;
  for (const Level& l : kLevels)
    if (glm::length(p - l.pickup) < kClearOfPad || glm::length(p - l.drop) < kClearOfPad) return false;
  for (const Pond& pond : kPonds)
    if (glm::length(p - pond.centre) < pond.radius + 5) return false;
  for (const Canyon& c : kCanyons)
    if (segmentDistance(p, c.from, c.to) < c.halfWidth + 6) return false;
  return std::max(std::abs(x), std::abs(z)) < OffroadTerrain::kHalfSize - 8;
}

const std::vector<OffroadProps::Placement>& OffroadProps::layout() {
  // Worked out once per run: every load of the scene places the same props.
  static const std::vector<Placement> placements = [] {
    std::vector<Placement> out;
    Random random(20241224);
    scatter(out, random);
    trackside(out, random);
    return out;
  }();
  return placements;
}

MeshPtr OffroadProps::levelledMesh(Engine& engine, std::string_view name, float switchError, float vanishError) {
  const ModelPtr model = ModelLibrary::of(engine).find(name);
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> levels[2];
  auto take = [&](int node, std::vector<std::uint32_t>& into) {
    const ModelNode& n = model->nodes()[static_cast<std::size_t>(node)];
    if (n.mesh < 0) return;
    const glm::mat4 m = model->nodeMatrix(node);
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
    for (const ModelPart& part : model->meshes()[static_cast<std::size_t>(n.mesh)].parts) {
      const auto base = static_cast<std::uint32_t>(vertices.size());
      const glm::vec4 tint = part.material ? part.material->color : glm::vec4(1);
      for (MeshVertex v : part.mesh->vertices()) {
        v.position = glm::vec3(m * glm::vec4(v.position, 1));
        v.normal = glm::normalize(normals * v.normal);
        v.color = glm::u8vec4(glm::clamp(glm::vec4(v.color) / 255.0f * tint, 0.0f, 1.0f) * 255.0f + 0.5f);
        vertices.push_back(v);
      }
      for (std::uint32_t i : part.mesh->indices()) into.push_back(base + i);
    }
  };
  const int near = model->findNode("lod0"), far = model->findNode("lod1");
  if (near >= 0) {
    take(near, levels[0]);
    if (far >= 0) take(far, levels[1]);
  } else {
    for (std::size_t k = 0; k < model->nodes().size(); ++k) take(static_cast<int>(k), levels[0]);
  }
  std::vector<std::uint32_t> patchIndices = levels[0];
  patchIndices.insert(patchIndices.end(), levels[1].begin(), levels[1].end());
  MeshPatch patch;
  patch.clearBounds();
  for (const MeshVertex& v : vertices) {
    patch.enclose(v.position);
  }
  const auto nearCount = static_cast<std::uint32_t>(levels[0].size());
  patch.levels.push_back({0, nearCount, 0});
  if (!levels[1].empty())
    patch.levels.push_back({nearCount, static_cast<std::uint32_t>(levels[1].size()), switchError});
  patch.levels.push_back({0, 0, vanishError});
  std::vector<std::uint32_t> finest = levels[0];
  return std::make_shared<Mesh>(std::string(name), std::move(vertices), std::move(finest),
                                std::vector<MeshPatch>{patch}, std::move(patchIndices));
}

GameObject* OffroadProps::build(Engine& engine) {
  GameObject* root = engine.createObject("Props");
  const MaterialPtr plain = makeMaterial({1, 1, 1, 1}, nullptr, "props");
  MeshPtr meshes[6];
  for (const Placement& p : layout()) {
    const auto k = static_cast<std::size_t>(p.kind);
    if (!meshes[k]) {
      const KindLook look = lookOf(p.kind);
      meshes[k] = levelledMesh(engine, look.model, look.switchError, look.vanishError);
    }
    GameObject* o = engine.createObject(nameOf(p.kind), root);
    o->transform().setPosition(p.position);
    o->transform().setEulerAngles({0, p.yaw, 0});
    o->transform().setLocalScale(glm::vec3(p.scale));
    auto* r = o->addComponent<MeshRenderer>(meshes[k], plain);
    // Stones and fences are too small and thin to cast a shadow worth its cost.
    r->setCastShadows(p.kind != Kind::Stone && p.kind != Kind::Fence);
    if (p.kind == Kind::BroadleafTree || p.kind == Kind::Pine) {
      auto* trunk = o->addComponent<BoxCollider>();
      trunk->setSize({0.5f, 3, 0.5f});
      trunk->setCenter({0, 1.5f, 0});
    } else if (p.kind == Kind::Rock) {
      auto* stone = o->addComponent<BoxCollider>();
      stone->setSize({1.3f, 0.9f, 1.1f});
      stone->setCenter({0, 0.35f, 0});
    }
  }
  return root;
}

void OffroadProps::addRouteSigns(Engine& engine, GameObject& signs, int slot) {
  const KindLook look{"props/route_sign", 0.12f, 4.0f};
  const MeshPtr mesh = levelledMesh(engine, look.model, look.switchError, look.vanishError);
  const MaterialPtr plain = makeMaterial({1, 1, 1, 1}, nullptr, "routesign");
  for (const Level& level : kLevels) {
    if (level.slot != slot) continue;
    const glm::vec2 legs[2][2] = {{kSlots[level.slot], level.pickup}, {level.pickup, level.drop}};
    for (const auto& leg : legs) {
      const float length = glm::length(leg[1] - leg[0]);
      const glm::vec2 along = (leg[1] - leg[0]) / length, right(along.y, -along.x);
      const float yaw = yawFromTo(leg[0], leg[1]);
      for (float d = kSignStart; d < length - 20; d += kSignSpacing) {
        // On the right; on the left where the right is another leg's track; left out where both are.
        glm::vec2 p = leg[0] + along * d + right * kSignOffset;
        if (OffroadTerrain::trackDistance(p.x, p.y) < kSignOffset - 0.01f) p = leg[0] + along * d - right * kSignOffset;
        if (OffroadTerrain::trackDistance(p.x, p.y) < kSignOffset - 0.01f) continue;
        GameObject* o = engine.createObject("arrow", &signs);
        o->transform().setPosition(onGround(p, 0.1f));
        o->transform().setEulerAngles({0, yaw, 0});
        o->addComponent<MeshRenderer>(mesh, plain);
      }
    }
  }
}

}  // namespace fm
