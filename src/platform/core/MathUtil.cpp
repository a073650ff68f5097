/*
 * Stateless helpers that ease values, fold angles and convert between quaternions and Euler
 * degrees. The two Euler conversions are a pair: the matrix terms read in eulerFromQuat follow
 * from the multiplication order in quatFromEuler, so neither can change alone.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace fm {

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

glm::vec3 lerpClamped(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float normalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
  return a >= 360.0f ? 0.0f : a;
}

float deltaAngle(float a, float b) {
  // The remainder lies within one turn either way, so a single correction is enough: from 350 to
  // 10 gives -340, then 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

glm::quat slerpClamped(const glm::quat& a, const glm::quat& b, float t) {
  return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

float moveTowards(float current, float target, float maxDelta) {
  // Returns the target itself, so the last step neither overshoots nor leaves a rounding
  // remainder.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Halves go to even because that is the default floating-point rounding mode, which nearbyint
// follows.
int roundHalfToEven(double value) { return static_cast<int>(std::nearbyint(value)); }

std::string twoDigits(int value) {
  // The sign is left out of the padding and put back last: -5 becomes "05", then "-05".
  std::string s = std::to_string(value < 0 ? -value : value);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

glm::quat quatFromEuler(const glm::vec3& e) {
  // Most turns are about one axis (a wheel's spin, a heading, a limb's swing): no angle, no sine.
  const auto about = [](float degrees, const glm::vec3& axis) {
    return degrees == 0 ? glm::quat(1, 0, 0, 0) : glm::angleAxis(glm::radians(degrees), axis);
  };
  return about(e.y, kUp) * about(e.x, kRight) * about(e.z, kForward);  // roll applies first
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
  // R = Ry * Rx * Rz. glm matrices are column-major: m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push this term just past 1, where asin would return NaN.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw, roll;
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: fold roll into yaw
    // Here yaw and roll turn about the same axis, so only their combination can be recovered.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return normalizeEuler(glm::degrees(glm::vec3(pitch, yaw, roll)));
}

glm::vec3 normalizeEuler(const glm::vec3& e) {
  return {normalizeAngle(e.x), normalizeAngle(e.y), normalizeAngle(e.z)};
}

}  // namespace fm
