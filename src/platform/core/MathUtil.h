// Small math and formatting helpers shared by the engine and the game.
//
// Angles are degrees. Euler angles follow the engine convention: roll (z) is applied first, then
// pitch (x), then yaw (y); a positive yaw turns forward (+z) toward right (+x).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace fm {

// a + (b - a) * t with t clamped to 0..1.
float lerpClamped(float a, float b, float t);
glm::vec3 lerpClamped(const glm::vec3& a, const glm::vec3& b, float t);
// Interpolates between two angles the shorter way round; t clamped to 0..1. Result is not normalised.
float lerpAngle(float a, float b, float t);
// Signed difference b - a folded into -180..180.
float deltaAngle(float a, float b);
// Folds an angle into 0..360.
float normalizeAngle(float degrees);
// Spherical interpolation of rotations with t clamped to 0..1.
glm::quat slerpClamped(const glm::quat& a, const glm::quat& b, float t);
// Moves `current` toward `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfToEven(double value);
// Two-digit zero-padded decimal ("00", "07", "42"); more digits are kept as they are.
std::string twoDigits(int value);
// Booleans as the game's log lines write them.
inline const char* boolText(bool value) { return value ? "True" : "False"; }

glm::quat quatFromEuler(const glm::vec3& eulerDegrees);
// Euler angles of a rotation, each normalised to 0..360.
glm::vec3 eulerFromQuat(const glm::quat& rotation);
glm::vec3 normalizeEuler(const glm::vec3& eulerDegrees);

inline constexpr glm::vec3 kForward{0, 0, 1};
inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};

}  // namespace fm
