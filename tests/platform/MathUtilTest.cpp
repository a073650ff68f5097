// Math helpers and the transform conventions.
#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"

namespace fm {
namespace {

// Pins down the angle, rounding and formatting helpers, then the pose rules of Transform, by
// comparing results with hand-worked values. The helper tests call free functions and share no
// state. Each transform test builds its own Engine and changes objects step by step, so later
// expectations rest on the earlier moves. Vectors go through this component-wise comparison, which
// allows for float error. Angles are in degrees.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtilTest, PositiveYawTurnsForwardTowardRight) {
  expectNear(quatFromEuler({0, 90, 0}) * kForward, kRight);
  expectNear(quatFromEuler({0, -90, 0}) * kForward, -kRight);
  expectNear(quatFromEuler({90, 0, 0}) * kForward, -kUp);  // positive pitch looks down
}

// Quaternion products act right to left, so the roll about forward, written last, is applied
// first. The dot product is taken as an absolute value because q and -q are the same rotation.
TEST(MathUtilTest, EulerAnglesApplyRollThenPitchThenYaw) {
  const glm::vec3 e{30, 50, 20};
  const glm::quat expected = glm::angleAxis(glm::radians(e.y), kUp) * glm::angleAxis(glm::radians(e.x), kRight) *
                             glm::angleAxis(glm::radians(e.z), kForward);
  const glm::quat q = quatFromEuler(e);
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

// Angles come back in the range from 0 up to 360: -19 reads as 341, 361 as 1 and -5 as 355. The
// comparison does not wrap, so an angle returned as -5 would fail against 355.
TEST(MathUtilTest, EulerReadBackIsNormalised) {
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {{-19, 361, 0.03f}, {341, 1, 0.03f}},
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 720, -5}, {10, 0, 355}},
      {{45, 180, 90}, {45, 180, 90}},
  };
  for (const Case& c : cases) expectNear(eulerFromQuat(quatFromEuler(c.in)), c.out, 2e-3f);
}

TEST(MathUtilTest, AngleInterpolationTakesTheShorterWay) {
  struct Case {
    float a, b, t, expected;
  };
  // The result is not wrapped: 350 to 10 is a step of +20, so halfway is 360, not 0. From 0 to 270
  // the short way is -90, giving -45. An exact half turn goes up, and t = 2 is clamped to 1, so 90
  // to 0 ends at 0 rather than -90.
  const Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 180, 0.5f, 90}, {90, 0, 2, 0}, {0, 270, 0.5f, -45}};
  for (const Case& c : cases) EXPECT_NEAR(lerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " -> " << c.b;
  EXPECT_FLOAT_EQ(lerpClamped(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(lerpClamped(0, 10, -1), 0);
}

TEST(MathUtilTest, RoundsHalfToEvenAndFormatsTwoDigits) {
  const std::pair<double, int> rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}};
  for (auto [in, out] : rounds) EXPECT_EQ(roundHalfToEven(in), out) << in;
  EXPECT_EQ(twoDigits(0), "00");
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(74), "74");
  // Two digits are a minimum width; longer numbers are not cut.
  EXPECT_EQ(twoDigits(123), "123");
  EXPECT_STREQ(boolText(true), "True");
  EXPECT_STREQ(boolText(false), "False");
}

TEST(TransformTest, WorldPoseFollowsParentsAndReparentingKeepsIt) {
  Engine engine;
  GameObject* parent = engine.createObject("parent");
  GameObject* child = engine.createObject("child", parent);
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  // The parent's 90 degree yaw turns local +z into world +x, so the child stands at 10 + 2 = 12.
  child->transform().setLocalPosition({0, 0, 2});  // two metres ahead of the parent
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().forward(), kRight);
  child->transform().setParent(nullptr);
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().eulerAngles(), {0, 90, 0});
  // Passing false keeps the local pose instead of the world one: the 12 is now measured along the
  // parent's axes, so the child jumps in the world.
  child->transform().setParent(&parent->transform(), false);
  expectNear(child->transform().localPosition(), {12, 0, 0});
}

// The world pose is kept between reads: every getter must follow each change of the object and of
// any parent, whichever way it comes, as a pose worked out afresh from the local ones would.
TEST(TransformTest, KeptWorldPoseFollowsEveryChangeOfTheObjectAndItsParents) {
  Engine engine;
  GameObject* grandparent = engine.createObject("grandparent");
  GameObject* parent = engine.createObject("parent", grandparent);
  GameObject* other = engine.createObject("other");
  GameObject* object = engine.createObject("object", parent);
  Transform& t = object->transform();
  // Walks from the object up to the root, putting each parent's translate * rotate * scale on the
  // left. It reads local values only, so a stale world pose cannot leak into the expected result.
  const auto afresh = [](const Transform& of) {
    glm::mat4 m(1);
    for (const Transform* p = &of; p; p = p->parent())
      m = glm::translate(glm::mat4(1), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
          glm::scale(glm::mat4(1), p->localScale()) * m;
    return m;
  };
  // The steps add up, so their order matters. After the grandparent's scale, local (1, 2, 3) is
  // turned to (3, 2, -1), stretched to (3, 6, -1) and raised to (3, 16, -1).
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"nothing yet", [] {}},
      {"its own position",
       [&] {
         t.setLocalPosition({1, 2, 3});
       }},
      {"its own scale",
       [&] {
         t.setLocalScale({2, 1, 1});
       }},
      {"the parent's rotation",
       [&] {
         parent->transform().setLocalEulerAngles({0, 90, 0});
       }},
      {"the grandparent's position",
       [&] {
         grandparent->transform().setPosition({0, 10, 0});
       }},
      {"the grandparent's scale",
       [&] {
         grandparent->transform().setLocalScale({1, 3, 1});
       }},
      {"a new parent", [&] { t.setParent(&other->transform(), false); }},
      {"the old parent's move, which no longer counts",
       [&] {
         parent->transform().setPosition({-9, 0, 0});
       }},
      {"the new parent's move",
       [&] {
         other->transform().setPosition({0, 0, 20});
       }},
      {"its world rotation", [&] { t.setRotation(glm::quat(glm::vec3(0.3f, 0, 0))); }},
      {"its world position",
       [&] {
         t.setPosition({4, 5, 6});
       }},
      {"back to no parent", [&] { t.setParent(nullptr); }},
  };
  for (const auto& c : changes) {
    // Read before and after, so that a pose kept from the last step would show.
    (void)t.position();
    c.apply();
    const glm::mat4 expected = afresh(t);
    const glm::mat4 kept = t.localToWorldMatrix();
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(kept[col][row], expected[col][row], 1e-4f) << "after " << c.change;
    expectNear(t.position(), glm::vec3(expected[3]));
    // Rotation is chained separately from the matrix, since the scales in it would distort a
    // rotation read from its columns.
    glm::quat turned(1, 0, 0, 0);
    for (const Transform* p = &t; p; p = p->parent()) turned = p->localRotation() * turned;
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), glm::normalize(turned))), 1.0f, 1e-5f)
        << "after " << c.change;
    expectNear(t.inverseTransformPoint(t.position()), {0, 0, 0});
  }
}

TEST(TransformTest, LookAtAndLocalMoves) {
  Engine engine;
  Transform& t = engine.createObject("o")->transform();
  t.lookAt({5, 0, 0});
  expectNear(t.eulerAngles(), {0, 90, 0});
  t.translate({0, 0, 1});  // own forward
  expectNear(t.position(), {1, 0, 0});
  // Adds to the 90 degrees left by lookAt, making a half turn.
  t.rotate({0, 90, 0});
  expectNear(t.forward(), -kForward);
}

}  // namespace
}  // namespace fm
