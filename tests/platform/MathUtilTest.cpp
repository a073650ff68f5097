// Math helpers and the transform conventions.
#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace fm {
namespace {

// Compares each component within an absolute tolerance, as rotations leave small float errors. It
// doesn't treat angles as circular: 359.999 and 0 count as far apart.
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

TEST(MathUtilTest, EulerAnglesApplyRollThenPitchThenYaw) {
  const glm::vec3 e{30, 50, 20};
  // Quaternion products act from right to left on a vector: the 20 degree roll about forward comes
  // first, then the 30 degree pitch, then the 50 degree yaw.
  const glm::quat expected = glm::angleAxis(glm::radians(e.y), kUp) * glm::angleAxis(glm::radians(e.x), kRight) *
                             glm::angleAxis(glm::radians(e.z), kForward);
  const glm::quat q = quatFromEuler(e);
  // q and -q are the same rotation, so the dot product of two equal rotations may be 1 or -1. The
  // absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(MathUtilTest, EulerReadBackIsNormalised) {
  struct Case {
    glm::vec3 in, out;
  };
  // Each angle is expected back from 0 up to 360: -19 becomes 341, 361 becomes 1 and 720 becomes
  // 0.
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
  // The result isn't wrapped: 350 to 10 is a turn of +20, so half way is 360, while 0 to 270 turns
  // by -90 and gives -45. An exact half turn goes upward, and t = 2 is clamped to the end value.
  const Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 180, 0.5f, 90}, {90, 0, 2, 0}, {0, 270, 0.5f, -45}};
  for (const Case& c : cases) EXPECT_NEAR(lerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " -> " << c.b;
  EXPECT_FLOAT_EQ(lerpClamped(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(lerpClamped(0, 10, -1), 0);
}

TEST(MathUtilTest, RoundsHalfToEvenAndFormatsTwoDigits) {
  // All the .5 inputs are exact in binary, so they are true ties and go to the even neighbour: 2.5
  // to 2, but 3.5 to 4.
  const std::pair<double, int> rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}};
  for (auto [in, out] : rounds) EXPECT_EQ(roundHalfToEven(in), out) << in;
  EXPECT_EQ(twoDigits(0), "00");
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(74), "74");
  // Two digits is a minimum width; longer numbers aren't cut.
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
  child->transform().setLocalPosition({0, 0, 2});  // two metres ahead of the parent
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().forward(), kRight);
  // Without a second argument the world pose is kept, so the local values are rewritten.
  child->transform().setParent(nullptr);
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().eulerAngles(), {0, 90, 0});
  // Passing false keeps the local values instead. The old world position (12, 0, 0) is now read in
  // the parent's turned frame, so the object jumps in the world.
  child->transform().setParent(&parent->transform(), false);
  expectNear(child->transform().localPosition(), {12, 0, 0});
}

TEST(TransformTest, LookAtAndLocalMoves) {
  Engine engine;
  Transform& t = engine.createObject("o")->transform();
  t.lookAt({5, 0, 0});
  expectNear(t.eulerAngles(), {0, 90, 0});
  t.translate({0, 0, 1});  // own forward
  expectNear(t.position(), {1, 0, 0});
  // Adds to the 90 degrees from lookAt, which makes a half turn.
  t.rotate({0, 90, 0});
  expectNear(t.forward(), -kForward);
}

}  // namespace
}  // namespace fm
