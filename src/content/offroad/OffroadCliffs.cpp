#include "content/offroad/OffroadCliffs.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadProps.h"
#include "content/offroad/OffroadTerrain.h"
#include "content/textures/ProceduralTextures.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/RunCache.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace fm::OffroadCliffs {

namespace {

using namespace OffroadLayout;

// Metres. The ground falls from a canyon's half width to 4 m inside it; the face stands half way
// down that fall, and the cap reaches from it to past the top of the fall.
constexpr float kFaceInset = 2.0f;
constexpr float kCapReach = 1.2f;      // past the half width
constexpr float kStep = 2.5f;          // between columns of the face
constexpr float kStrataMetres = 7.0f;  // one repeat of the banding, up the face
constexpr float kScreeOut = 4.5f;      // how far the scree reaches out over the floor
constexpr float kBoulderSpacing = 6.0f;
constexpr float kVanishError = 2.2f;  // m, as MeshPatch rates it

struct Point {
  glm::vec2 at, inward;  // on the face line; towards the canyon's centre line
  float along;           // metres round the outline
};

// The canyon's outline `radius` from its centre line: one long side, the far end's half circle, the
// other side and the near end's, every kStep metres.
std::vector<Point> outline(const Canyon& c, float radius) {
  const glm::vec2 axis = glm::normalize(c.to - c.from), side(axis.y, -axis.x);
  const float length = glm::length(c.to - c.from);
  std::vector<Point> points;
  float along = 0;
  auto straight = [&](glm::vec2 a, glm::vec2 b, glm::vec2 in) {
    const int n = std::max(1, static_cast<int>(length / kStep));
    for (int k = 0; k < n; ++k, along += length / n)
      points.push_back({a + (b - a) * (float(k) / n), in, along});
  };
  auto round = [&](glm::vec2 centre, glm::vec2 start) {
    const int n = std::max(4, static_cast<int>(3.14159f * radius / kStep));
    for (int k = 0; k < n; ++k, along += 3.14159f * radius / n) {
      const float a = 3.14159f * float(k) / n;
      // Turning from `start` through the far side (clockwise seen from above).
      const glm::vec2 out = start * std::cos(a) + glm::vec2(start.y, -start.x) * std::sin(a);
      points.push_back({centre + out * radius, -out, along});
    }
  };
  straight(c.from + side * radius, c.to + side * radius, -side);
  round(c.to, side);
  straight(c.to - side * radius, c.from - side * radius, side);
  round(c.from, -side);
  return points;
}

MeshVertex vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, float shade) {
  MeshVertex v;
  v.position = p;
  v.normal = n;
  v.uv = uv;
  const auto s = static_cast<std::uint8_t>(std::clamp(shade, 0.0f, 1.0f) * 255);
  v.color = {s, s, s, 255};
  return v;
}

MeshPtr canyonMesh(const Canyon& c, int index) {
  Random random(static_cast<std::uint32_t>(4242 + index));
  const std::vector<Point> points = outline(c, c.halfWidth - kFaceInset);
  // Each column, top to bottom: rim cap's outer edge, rim (broken), a ledge, a bulge, the foot, the
  // scree's outer edge on the floor.
  constexpr int kRows = 6;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const Point& p : points) {
    const glm::vec2 out = -p.inward;
    const glm::vec2 rimAt = p.at + out * (kFaceInset + kCapReach + 0.8f);
    const float rim = OffroadTerrain::heightAt(rimAt.x, rimAt.y);
    const glm::vec2 floorAt = p.at + p.inward * 3.0f;
    const float floor = OffroadTerrain::heightAt(floorAt.x, floorAt.y);
    const float depth = rim - floor;
    const float broken = 0.2f + 1.3f * random.range(0.0f, 1.0f);
    const float ledge = random.range(0.25f, 0.45f), bulge = random.range(0.55f, 0.75f);
    auto at = [&](float outwards, float y) {
      const glm::vec2 q = p.at + out * outwards;
      return glm::vec3(q.x, y, q.y);
    };
    const glm::vec3 in3(p.inward.x, 0, p.inward.y), up(0, 1, 0);
    const float u = p.along / kStrataMetres;
    auto v = [&](float y) { return (rim - y) / kStrataMetres; };
    const float capOut = kFaceInset + kCapReach + random.range(0.0f, 1.4f);
    const float topY = rim + broken;
    const float ledgeY = rim - depth * ledge, bulgeY = rim - depth * bulge;
    const float screeY = floor + std::min(3.0f, depth * 0.15f);
    vertices.push_back(vertex(at(capOut, rim + 0.05f), up, {u, v(rim) - capOut / kStrataMetres}, 0.95f));
    vertices.push_back(
        vertex(at(random.range(-0.3f, 0.4f), topY), glm::normalize(up + in3), {u, v(topY)}, 1.0f));
    vertices.push_back(vertex(at(random.range(-0.9f, -0.3f), ledgeY), in3, {u, v(ledgeY)}, 0.92f));
    vertices.push_back(vertex(at(random.range(-1.6f, -0.8f), bulgeY), in3, {u, v(bulgeY)}, 0.84f));
    vertices.push_back(vertex(at(random.range(-0.6f, 0.0f), screeY), glm::normalize(in3 + up * 0.4f),
                              {u, v(screeY)}, 0.78f));
    vertices.push_back(
        vertex(at(-kScreeOut - random.range(0.0f, 1.5f), floor + 0.1f), up, {u, v(floor)}, 0.9f));
  }
  const auto columns = static_cast<std::uint32_t>(points.size());
  for (std::uint32_t k = 0; k < columns; ++k) {
    const std::uint32_t a = k * kRows, b = ((k + 1) % columns) * kRows;
    for (std::uint32_t r = 0; r + 1 < kRows; ++r) {
      // Faces towards the canyon (and up, for the cap and scree): the outline runs clockwise.
      indices.insert(indices.end(), {a + r, b + r, a + r + 1, b + r, b + r + 1, a + r + 1});
    }
  }
  // Normals from the faces, so the facets catch the sun; the cap and the scree keep facing up.
  std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const glm::vec3 p0 = vertices[indices[i]].position, p1 = vertices[indices[i + 1]].position,
                    p2 = vertices[indices[i + 2]].position;
    const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    for (int j = 0; j < 3; ++j) normals[indices[i + j]] += n;
  }
  for (std::size_t i = 0; i < vertices.size(); ++i)
    if (glm::length(normals[i]) > 1e-6f) vertices[i].normal = glm::normalize(normals[i]);
  // One patch with an empty level past the finest: far off, where the fog has all but hidden it,
  // the canyon's rock is not drawn (the distance is the props' trees').
  MeshPatch patch;
  patch.clearBounds();
  for (const MeshVertex& v : vertices) {
    patch.enclose(v.position);
  }
  patch.levels = {{0, static_cast<std::uint32_t>(indices.size()), 0}, {0, 0, kVanishError}};
  std::vector<std::uint32_t> patchIndices = indices;
  return std::make_shared<Mesh>("cliffs" + std::to_string(index), std::move(vertices), std::move(indices),
                                std::vector<MeshPatch>{patch}, std::move(patchIndices));
}

struct Cliffs {
  std::vector<MeshPtr> meshes;
  std::vector<OffroadProps::Placement> boulders;
};

Cliffs buildCliffs() {
  Cliffs cliffs;
  Random random(777);
  for (std::size_t k = 0; k < kCanyons.size(); ++k) {
    const Canyon& c = kCanyons[k];
    cliffs.meshes.push_back(canyonMesh(c, static_cast<int>(k)));
    // Boulders fallen to the foot, in the scree.
    for (const Point& p : outline(c, c.halfWidth - kFaceInset - 2.5f)) {
      if (std::fmod(p.along, kBoulderSpacing) >= kStep) continue;
      const glm::vec2 at = p.at + p.inward * random.range(0.0f, 2.0f);
      cliffs.boulders.push_back({OffroadProps::Placement::Kind::Rock,
                                 {at.x, OffroadTerrain::heightAt(at.x, at.y), at.y},
                                 random.range(0.0f, 360.0f),
                                 random.range(0.6f, 1.5f)});
    }
  }
  return cliffs;
}

}  // namespace

GameObject* build(Engine& e) {
  const std::shared_ptr<const Cliffs> cliffs =
      RunCache::of(e).get<Cliffs>("offroad.cliffs", [] { return buildCliffs(); });
  GameObject* root = e.createObject("Cliffs");
  const MaterialPtr rock = makeMaterial({1, 1, 1, 1}, ProceduralTextures::strata(), "cliffrock");
  for (const MeshPtr& mesh : cliffs->meshes)
    e.createObject("cliff", root)->addComponent<MeshRenderer>(mesh, rock);
  const MeshPtr boulder = OffroadProps::levelledMesh(e, "props/rock", 0.14f, 0.88f);
  const MaterialPtr plain = makeMaterial({1, 1, 1, 1}, nullptr, "props");
  for (const OffroadProps::Placement& b : cliffs->boulders) {
    GameObject* o = e.createObject("scree", root);
    o->transform().setPosition(b.position);
    o->transform().setEulerAngles({0, b.yaw, 0});
    o->transform().setLocalScale(glm::vec3(b.scale));
    o->addComponent<MeshRenderer>(boulder, plain);
  }
  return root;
}

}  // namespace fm::OffroadCliffs
