/*
 * Plans a drive by snapping both ends to street segments, pricing a handful of centre-line paths
 * between them and shifting the cheapest into the left lane. A path is priced in metres plus
 * penalties for corners and for turning round, the first of them judged against the vehicle's
 * heading. Only the winner's shape becomes waypoints, so costs are measured on centre lines, not
 * on the lanes driven. The two measuring functions work on such a finished list, which leaves out
 * its starting point, so they need that point passed again. Nothing is kept between calls.
 */
#include "content/city/CityRoutes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/city/CityLayout.h"

namespace fm::CityRoutes {

namespace {

using namespace CityLayout;

// Metres a driver would rather drive than turn round, or than take another corner.
constexpr float kTurnRoundCost = 40;
constexpr float kCornerCost = 8;

struct Node {
  int i, j;  // kStreetLines index along x and along z
  glm::vec2 at() const { return {kStreetLines[i], kStreetLines[j]}; }
};

// The street segment a point is on: its two junctions and the point on its centre line.
struct Place {
  // `a` has the lower index and `b` the next one up, so a to b points to +x or +z and equal
  // segments compare equal end by end.
  Node a, b;
  glm::vec2 centre;
  bool northSouth;
};

int nearestLine(float v) {
  int best = 0;
  for (int k = 1; k < kStreets; ++k)
    if (std::abs(v - kStreetLines[k]) < std::abs(v - kStreetLines[best])) best = k;
  return best;
}

// Stays within 0..3, so v + 1 is a valid line even for points outside the grid; a point exactly on
// an inner line belongs to the segment below it.
int segmentBelow(float v) {
  int k = 0;
  while (k + 2 < kStreets && v > kStreetLines[k + 1]) ++k;
  return k;
}

Place placeOf(const glm::vec2& p) {
  const int i = nearestLine(p.x);
  const int j = nearestLine(p.y);
  Place place{};
  // At a junction's centre both distances are equal and the north-south street wins.
  place.northSouth = std::abs(p.x - kStreetLines[i]) <= std::abs(p.y - kStreetLines[j]);
  if (place.northSouth) {
    const int row = segmentBelow(p.y);
    place.a = {i, row};
    place.b = {i, row + 1};
    place.centre = {kStreetLines[i], std::clamp(p.y, kStreetLines[row], kStreetLines[row + 1])};
  } else {
    const int column = segmentBelow(p.x);
    place.a = {column, j};
    place.b = {column + 1, j};
    place.centre = {std::clamp(p.x, kStreetLines[column], kStreetLines[column + 1]), kStreetLines[j]};
  }
  return place;
}

glm::vec2 leftOfDirection(const glm::vec2& d) {
  return {-d.y, d.x};
}

// A vector too short to have a direction gives north instead of dividing by zero.
glm::vec2 unit(const glm::vec2& v) {
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : glm::vec2(0, 1);
}

// Junctions from `s` to `g` along the x axis first (or z first), `s` and `g` included.
std::vector<Node> lShape(Node s, Node g, bool xFirst) {
  // `n` carries over between the two walks, so the second starts at the bend: {1,1} to {3,2} with
  // x first gives {1,1}, {2,1}, {3,1}, {3,2}.
  std::vector<Node> out{s};
  Node n = s;
  auto walk = [&](bool alongX) {
    while (alongX ? n.i != g.i : n.j != g.j) {
      (alongX ? n.i : n.j) += (alongX ? (g.i > n.i) : (g.j > n.j)) ? 1 : -1;
      out.push_back(n);
    }
  };
  walk(xFirst);
  walk(!xFirst);
  return out;
}

// Centre-line points to lane waypoints: each corner becomes the crossing of the two lanes, a
// straight junction needs none, a turn round needs two.
std::vector<glm::vec2> toLanes(const std::vector<glm::vec2>& centre, const glm::vec2& park) {
  // Needs at least two centre points. The first, where the vehicle already is, yields no waypoint.
  std::vector<glm::vec2> out;
  for (std::size_t k = 1; k + 1 < centre.size(); ++k) {
    const glm::vec2 in = unit(centre[k] - centre[k - 1]);
    const glm::vec2 next = unit(centre[k + 1] - centre[k]);
    const float along = glm::dot(in, next);
    // A leg this short has no dependable direction to offset by.
    if (glm::length(centre[k] - centre[k - 1]) < 0.5f || glm::length(centre[k + 1] - centre[k]) < 0.5f) continue;
    if (along > 0.9f) continue;
    if (along < -0.9f) {
      out.push_back(centre[k] + leftOfDirection(in) * kLaneOffset);
      out.push_back(centre[k] + leftOfDirection(next) * kLaneOffset);
    } else {
      // North into east adds (-1.75, 0) and (0, 1.75), the point where the northbound and
      // eastbound lanes meet.
      out.push_back(centre[k] + (leftOfDirection(in) + leftOfDirection(next)) * kLaneOffset);
    }
  }
  // Into the kerb lane a little before the parking spot.
  const glm::vec2 last = unit(centre.back() - centre[centre.size() - 2]);
  const glm::vec2 approach = centre.back() - last * 10.0f + leftOfDirection(last) * kLaneOffset;
  // On a shorter last leg the point 10 m back would fall almost on the previous junction or behind
  // it.
  if (glm::length(centre.back() - centre[centre.size() - 2]) > 12) out.push_back(approach);
  out.push_back(park);
  return out;
}

}  // namespace

glm::vec2 kerbBeside(const glm::vec2& point) {
  const Place place = placeOf(point);
  const glm::vec2 side = point - place.centre;
  const float off = glm::length(side);
  // Keeps the point's side of the street: a passenger 7.4 m from the centre line gives a spot 4.3
  // m out on the same side.
  return off < 0.01f ? place.centre : place.centre + side / off * kParkingOffset;
}

std::vector<glm::vec2> route(const glm::vec2& from, float heading, const glm::vec2& to) {
  const Place start = placeOf(from);
  const Place goal = placeOf(to);
  const glm::vec2 park = kerbBeside(to);
  const glm::vec2 side = park - goal.centre;
  const glm::vec2 facing = forwardOf(heading);
  // The vehicle must arrive with the kerb on its left: the junction it comes from is fixed.
  const glm::vec2 ab = unit(goal.b.at() - goal.a.at());
  // For a kerb on the north side of an east-west street, left of east is north, so the vehicle
  // enters from `a`, the western end.
  const bool fromA = glm::dot(leftOfDirection(ab), side) > 0;
  const Node entry = fromA ? goal.a : goal.b;

  std::vector<glm::vec2> best;
  float bestCost = std::numeric_limits<float>::max();
  auto consider = [&](std::vector<glm::vec2> centre) {
    float cost = 0;
    glm::vec2 previous = centre.front();
    glm::vec2 direction = facing;
    for (std::size_t k = 1; k < centre.size(); ++k) {
      const glm::vec2 step = centre[k] - previous;
      // `previous` stays put here, so a tiny step is neither priced as a turn nor lost from the
      // distance.
      if (glm::length(step) < 0.5f) continue;
      const glm::vec2 d = unit(step);
      const float turn = glm::dot(d, direction);
      if (turn < -0.5f) cost += kTurnRoundCost;
      else if (turn < 0.7f) cost += kCornerCost;
      cost += glm::length(step);
      previous = centre[k];
      direction = d;
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = toLanes(centre, park);
    }
  };
  const bool sameSegment = start.a.i == goal.a.i && start.a.j == goal.a.j && start.b.i == goal.b.i &&
                           start.b.j == goal.b.j;
  // Driving straight there works only if the goal lies ahead in the arrival direction; otherwise
  // the path must pass through `entry` first.
  if (sameSegment && glm::dot(goal.centre - start.centre, fromA ? ab : -ab) > 0)
    consider({start.centre, goal.centre});
  // Two exits times two L shapes give four candidates; on equal cost the earlier one stays.
  for (const Node& exit : {start.a, start.b})
    for (bool xFirst : {true, false}) {
      std::vector<glm::vec2> centre{start.centre};
      for (const Node& n : lShape(exit, entry, xFirst)) centre.push_back(n.at());
      centre.push_back(goal.centre);
      consider(centre);
    }
  return best;
}

float length(const glm::vec2& from, const std::vector<glm::vec2>& waypoints) {
  float total = 0;
  glm::vec2 previous = from;
  for (const glm::vec2& p : waypoints) {
    total += glm::length(p - previous);
    previous = p;
  }
  return total;
}

int turns(const glm::vec2& from, float heading, const std::vector<glm::vec2>& waypoints) {
  int count = 0;
  glm::vec2 direction = forwardOf(heading);
  glm::vec2 previous = from;
  for (const glm::vec2& p : waypoints) {
    // `previous` is kept, so short hops add up until they show a direction.
    if (glm::length(p - previous) < 1) continue;
    const glm::vec2 d = unit(p - previous);
    const float along = glm::dot(d, direction);
    // A turn round inside the route is two waypoints 3.5 m apart, which count as two separate
    // right angles, so it also comes to 2.
    if (along < -0.5f)
      count += 2;
    else if (along < 0.7f)
      ++count;
    direction = d;
    previous = p;
  }
  return count;
}

}  // namespace fm::CityRoutes
