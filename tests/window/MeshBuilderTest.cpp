// Built shapes are closed, wound outward and where they are placed: what the renderer's back-face
// culling and the shadow pass rely on.
#include "content/meshes/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace fm {
namespace {

// Each triangle's (b - a) x (c - a) points away from `inside`, and along the vertex normals.
void expectOutward(const Mesh& m, glm::vec3 inside) {
  const auto& v = m.vertices();
  const auto& i = m.indices();
  ASSERT_FALSE(i.empty());
  for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
    const glm::vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
    const glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) continue;  // the poles of round shapes
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0) << m.name() << " triangle " << t / 3;
    EXPECT_GT(glm::dot(n, v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal), 0) << m.name();
  }
}

TEST(MeshBuilderTest, ShapesAreWoundOutward) {
  const std::vector<std::pair<const char*, std::function<void(MeshBuilder&, const glm::mat4&)>>> shapes = {
      {"box",
       [](MeshBuilder& b, const glm::mat4& p) {
         b.box({1, 2, 3}, p);
       }},
      {"sides",
       [](MeshBuilder& b, const glm::mat4& p) {
         b.sides({1, 2, 3}, p);
       }},
      {"cylinder", [](MeshBuilder& b, const glm::mat4& p) { b.cylinder(0.5f, 2, 12, p); }},
      {"cone", [](MeshBuilder& b, const glm::mat4& p) { b.cone(0.5f, 1, 12, p); }},
      {"coneTop", [](MeshBuilder& b, const glm::mat4& p) { b.coneTop(0.5f, 1, 12, p); }},
      {"sphere", [](MeshBuilder& b, const glm::mat4& p) { b.sphere(1, 6, 12, p); }},
      {"capsule", [](MeshBuilder& b, const glm::mat4& p) { b.capsule(0.5f, 3, 3, 12, p); }},
  };
  const glm::vec3 at(2, 1, -4);
  for (const auto& [name, add] : shapes)
    for (const glm::mat4& pose :
         {MeshBuilder::pose(at, {10, 40, 5}), MeshBuilder::pose(at, {}, {-1, 1, 1})}) {
      MeshBuilder b;
      add(b, pose);
      expectOutward(*b.build(name), at);  // also under a mirroring scale
    }
}

// Seen from above, the cone's side alone covers what the whole cone does, from fewer vertices.
TEST(MeshBuilderTest, ConeTopCoversTheConeSeenFromAbove) {
  auto upArea = [](const Mesh& m) {
    double area = 0;
    const auto& v = m.vertices();
    const auto& i = m.indices();
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
      const float y =
          glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position).y;
      if (y > 0) area += y / 2;
    }
    return area;
  };
  for (int sides : {3, 6, 24}) {
    const glm::mat4 pose = MeshBuilder::pose({5, 1, -3}, {0, 30, 0});
    const MeshPtr whole = MeshBuilder().cone(2, 0.05f, sides, pose).build("cone");
    const MeshPtr top = MeshBuilder().coneTop(2, 0.05f, sides, pose).build("top");
    EXPECT_NEAR(upArea(*top), upArea(*whole), 1e-3) << sides << " sides";
    EXPECT_EQ(top->triangleCount(), static_cast<std::size_t>(sides));
    EXPECT_LT(top->vertices().size() * 3, whole->vertices().size() + 3);
    EXPECT_EQ(top->boundsMin(), whole->boundsMin());
  }
}

TEST(MeshBuilderTest, PlanesAndHeightFieldsFaceUp) {
  MeshBuilder b;
  b.heightField(3, 3, 2.0f, {0, 1, 0, 1, 2, 1, 0, 1});  // one height short: read as 0
  const MeshPtr m = b.build("hills");
  EXPECT_EQ(m->triangleCount(), 8u);
  EXPECT_FLOAT_EQ(m->boundsMin().x, -2);
  EXPECT_FLOAT_EQ(m->boundsMax().z, 2);
  EXPECT_FLOAT_EQ(m->boundsMax().y, 2);
  const auto& v = m->vertices();
  const auto& i = m->indices();
  for (std::size_t t = 0; t < i.size(); t += 3)
    EXPECT_GT(glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position).y,
              0);
  EXPECT_EQ(MeshBuilder::unitPlane()->triangleCount(), 2u);
}

TEST(MeshBuilderTest, AppendKeepsPosesAndTints) {
  MeshBuilder b;
  b.append(*MeshBuilder::unitBox(), MeshBuilder::pose({10, 0, 0}), {255, 0, 0, 255});
  b.append(*MeshBuilder::unitBox(), MeshBuilder::pose({-10, 0, 0}, {}, {2, 2, 2}));
  const MeshPtr m = b.build("two");
  EXPECT_EQ(m->triangleCount(), 2 * MeshBuilder::unitBox()->triangleCount());
  EXPECT_FLOAT_EQ(m->boundsMin().x, -11);
  EXPECT_FLOAT_EQ(m->boundsMax().x, 10.5f);
  EXPECT_EQ(m->vertices().front().color, glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(m->vertices().back().color, glm::u8vec4(255));
}

// Each part is a patch: the fine shape, then its stand-in from its error, then nothing from its
// vanishing error; the mesh's own triangles stay the fine ones, and a part without them is left out.
TEST(MeshBuilderTest, LevelledPartsAreFineThenCoarseThenGone) {
  std::vector<LevelledPart> parts(4);
  parts[0].fine.sphere(1, 6, 12);
  parts[0].coarse.box({2, 2, 2});
  parts[0].coarseError = 0.5f;
  parts[0].vanishError = 2;
  parts[1].fine.box({1, 1, 1}, MeshBuilder::pose({10, 0, 0}));
  parts[1].vanishError = 1;
  parts[2].coarse.box({1, 1, 1});  // no fine shape: nothing to draw
  parts[3].fine.box({1, 1, 1}, MeshBuilder::pose({-10, 0, 0}));
  const MeshPtr m = MeshBuilder::levelled("parts", parts);
  ASSERT_EQ(m->patches().size(), 3u);
  const auto& a = m->patches()[0].levels;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].indexCount, parts[0].fine.build("")->indices().size());
  EXPECT_EQ(a[1].indexCount, 36u);
  EXPECT_FLOAT_EQ(a[1].error, 0.5f);
  EXPECT_EQ(a[2].indexCount, 0u);
  EXPECT_FLOAT_EQ(a[2].error, 2);
  EXPECT_EQ(m->patches()[1].levels.size(), 2u);
  EXPECT_EQ(m->patches()[2].levels.size(), 1u);
  EXPECT_FLOAT_EQ(m->patches()[1].boundsMin.x, 9.5f);
  EXPECT_EQ(m->triangleCount(), parts[0].fine.build("")->triangleCount() + 24);
}

TEST(MeshBuilderTest, BadIndicesAreDroppedNotDrawn) {
  std::vector<MeshVertex> v(3);
  v[1].position = {1, 0, 0};
  v[2].position = {0, 0, 1};
  const Mesh m("broken", v, {0, 2, 1, 0, 1, 7, 2});  // a triangle, one reading past the end, a stray
  EXPECT_EQ(m.indices(), (std::vector<std::uint32_t>{0, 2, 1}));
}

}  // namespace
}  // namespace fm
