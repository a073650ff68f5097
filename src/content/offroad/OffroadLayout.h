// Where things are in the offroad scene: the three spawn slots, the ten levels' pickup and drop
// points, the ponds and the canyons. Positions are world x, z in metres; the ground height comes
// from OffroadTerrain. The layout keeps every level's straight legs (slot -> pickup -> drop) at
// least 15 m clear of water and canyons, each hazard within 35 m of some leg where a careless driver
// cutting a corner or overshooting meets it. At the rickshaw's 12 m/s over this ground a level
// takes 43 to 48 % of its time limit.
#pragma once

#include <array>
#include <cmath>
#include <glm/glm.hpp>

namespace fm::OffroadLayout {

struct Level {
  int slot;          // the spawn slot GameManager uses for this level
  glm::vec2 pickup;  // x, z
  glm::vec2 drop;    // x, z
};

struct Pond {
  glm::vec2 centre;
  float radius;  // metres of open water
};

struct Canyon {
  glm::vec2 from, to;  // the centre line
  float halfWidth;     // metres from the centre line to the cliff edge
};

inline constexpr std::array<glm::vec2, 3> kSlots{{{0, 0}, {-250, -250}, {250, -250}}};
// All slots face +z (yaw 0): north, toward the middle of the map.
inline constexpr float kSlotYaw = 0;

inline constexpr std::array<Level, 10> kLevels{{
    {0, {0, 110}, {70, 220}},
    {2, {400, 50}, {150, 280}},
    {1, {-400, 100}, {-80, 380}},
    {2, {100, -120}, {400, 250}},
    {0, {-220, 200}, {-400, -120}},
    {2, {420, -420}, {-30, -400}},
    {0, {250, 200}, {-20, 420}},
    {1, {-420, -420}, {20, -330}},
    {2, {350, 120}, {60, 60}},
    {0, {-380, 380}, {250, -100}},
}};

inline constexpr std::array<Pond, 6> kPonds{{
    {{-60, 0}, 18},
    {{160, -120}, 22},
    {{-300, -20}, 18},
    {{40, 320}, 20},
    {{-140, -320}, 22},
    {{380, 160}, 18},
}};

inline constexpr std::array<Canyon, 3> kCanyons{{
    {{231, 262}, {343, 378}, 14},
    {{-412, 144}, {-324, 248}, 14},
    {{100, -362}, {90, -237}, 14},
}};

// Yaw in degrees of the direction from `a` to `b` (+z is 0, +x is 90).
inline float yawFromTo(const glm::vec2& a, const glm::vec2& b) {
  return glm::degrees(std::atan2(b.x - a.x, b.y - a.y));
}

}  // namespace fm::OffroadLayout
