// Where things are in the city scene. The city is a grid of five streets each way, kRoadPitch
// metres apart, around sixteen blocks; traffic keeps to the left. Positions are world x, z in
// metres; the road surface is at y = 0 and the sidewalks kSidewalkHeight above it.
//
// A kerb stop is given by a point on a street's centre line and the heading (yaw, degrees) of a
// vehicle driving past it in the lane by that kerb: the kerb is on the vehicle's left. Passengers
// wait on the sidewalk there, facing the street, and the rickshaw is turned to their heading - 90
// while they board, so that they climb in from its left; a drop point stands in the parking strip
// by the kerb, facing the same way.
#pragma once

#include <array>
#include <cmath>
#include <glm/glm.hpp>

namespace fm::CityLayout {

inline constexpr int kStreets = 5;  // each way
inline constexpr float kRoadPitch = 70;
// Centre lines of the streets: x of the north-south streets and z of the east-west ones.
inline constexpr std::array<float, kStreets> kStreetLines{-140, -70, 0, 70, 140};
inline constexpr float kRoadHalfWidth = 6;  // centre line to kerb
inline constexpr float kSidewalkWidth = 4;
inline constexpr float kSidewalkHeight = 0.12f;
inline constexpr float kLaneOffset = 1.75f;    // centre line to the middle of a lane
inline constexpr float kParkingOffset = 4.3f;  // centre line to a vehicle parked by the kerb
inline constexpr float kWaitingOffset = 7.4f;  // centre line to a waiting passenger
inline constexpr float kWalkingOffset = 8.8f;  // centre line to the pedestrians' walking line
// How far the city's ground reaches beyond the outer streets.
inline constexpr float kOuterMargin = 60;

struct KerbStop {
  glm::vec2 centre;  // on a street's centre line, between two crossings
  float heading;     // 0 north (+z), 90 east (+x), 180 south, 270 west
};

struct Delivery {
  KerbStop pickup;
  KerbStop drop;
};

// Pickup index n (0..10) and its paired drop. Indexes 1, 3, 5 and 7 carry two passengers; the
// eleventh is never drawn. Every stop sits mid-block, well clear of the crossings.
inline constexpr std::array<Delivery, 11> kDeliveries{{
    {{{-35, 0}, 90}, {{35, 70}, 270}},
    {{{0, -35}, 180}, {{-70, 45}, 180}},
    {{{70, -35}, 180}, {{-35, -70}, 90}},
    {{{35, 0}, 270}, {{0, 105}, 0}},
    {{{-70, -105}, 0}, {{70, 105}, 180}},
    {{{105, 70}, 270}, {{-105, 0}, 90}},
    {{{-105, 70}, 90}, {{105, -70}, 270}},
    {{{0, 35}, 180}, {{-105, -70}, 90}},
    {{{70, -105}, 0}, {{-70, 105}, 180}},
    {{{-35, 70}, 270}, {{105, 0}, 90}},
    {{{35, -70}, 90}, {{-35, 140}, 270}},
}};

// Where the rickshaw starts: in the northbound lane of the middle street, south of the centre.
inline constexpr KerbStop kSpawn{{0, -20}, 0};

inline glm::vec2 forwardOf(float heading) {
  const float r = glm::radians(heading);
  return {std::sin(r), std::cos(r)};
}
inline glm::vec2 leftOf(float heading) {
  const float r = glm::radians(heading);
  return {-std::cos(r), std::sin(r)};
}
inline glm::vec2 waitingSpot(const KerbStop& s) {
  return s.centre + leftOf(s.heading) * kWaitingOffset;
}
inline glm::vec2 parkingSpot(const KerbStop& s) {
  return s.centre + leftOf(s.heading) * kParkingOffset;
}
inline glm::vec2 laneSpot(const KerbStop& s) {
  return s.centre + leftOf(s.heading) * kLaneOffset;
}

// Yaw in degrees of the direction from `a` to `b` (+z is 0, +x is 90).
inline float yawFromTo(const glm::vec2& a, const glm::vec2& b) {
  return glm::degrees(std::atan2(b.x - a.x, b.y - a.y));
}

// Blocks by the index of the streets at their south-west corner, 0..3 each way.
struct Block {
  int column;  // between kStreetLines[column] and [column + 1] along x
  int row;     // between kStreetLines[row] and [row + 1] along z
};
inline glm::vec2 blockCentre(const Block& b) {
  return {(kStreetLines[b.column] + kStreetLines[b.column + 1]) / 2,
          (kStreetLines[b.row] + kStreetLines[b.row + 1]) / 2};
}

// Traffic: each car circles one block anticlockwise seen from above (keeping left, the block on
// its left), in the lane by that block's kerbs, so no two loops share a lane or cross.
struct TrafficLoop {
  Block block;
  int kind;     // 0 hatchback, 1 taxi, 2 van, 3 bus
  float start;  // where on the loop it starts, 0..1
  float speed;  // m/s
};
inline constexpr std::array<TrafficLoop, 7> kTraffic{{
    {{1, 1}, 0, 0.1f, 8.0f},
    {{2, 2}, 1, 0.6f, 8.5f},
    {{0, 2}, 2, 0.3f, 7.0f},
    {{3, 1}, 3, 0.8f, 6.0f},
    {{1, 3}, 1, 0.45f, 8.0f},
    {{2, 0}, 0, 0.2f, 7.5f},
    {{3, 3}, 2, 0.7f, 7.0f},
}};

// Pedestrians: a route is a loop of waypoints along the sidewalks. Those that span two blocks
// cross the street between them on the zebra crossings by the corners; only blocks without a
// traffic loop beside those crossings are paired, so no car drives through a walker.
struct Walk {
  Block from;
  Block to;     // the same block for a walk round one block
  float start;  // where on the route it starts, 0..1
};
inline constexpr std::array<Walk, 10> kWalks{{
    {{1, 1}, {1, 1}, 0.0f},
    {{2, 1}, {2, 1}, 0.5f},
    {{1, 2}, {1, 2}, 0.25f},
    {{2, 2}, {2, 2}, 0.75f},
    {{0, 1}, {0, 1}, 0.6f},
    {{3, 2}, {3, 2}, 0.1f},
    {{0, 3}, {0, 3}, 0.4f},
    {{3, 0}, {3, 0}, 0.9f},
    {{0, 0}, {1, 0}, 0.35f},
    {{0, 0}, {0, 1}, 0.8f},
}};

}  // namespace fm::CityLayout
