// Routes through the city's streets as a driver who knows them takes them: along the street the
// vehicle is on to a junction, the shortest way over the grid of junctions, and along the last
// street to the kerb where the objective waits, keeping to the left lane all the way. Used by the
// autopilot and by the layout's fairness test.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace fm::CityRoutes {

// Waypoints (x, z) from `from` (heading `heading`, degrees) to the kerb by `to`: the last one is
// where a vehicle parks beside `to`. Turning round is left to the driver: the route starts the way
// its first leg goes.
std::vector<glm::vec2> route(const glm::vec2& from, float heading, const glm::vec2& to);
// The parking spot beside a point near a street (a waiting passenger, a drop point).
glm::vec2 kerbBeside(const glm::vec2& point);
// Metres along the waypoints, starting at `from`.
float length(const glm::vec2& from, const std::vector<glm::vec2>& waypoints);
// Turns sharper than 45 degrees along the route, a U-turn at the start counted twice.
int turns(const glm::vec2& from, float heading, const std::vector<glm::vec2>& waypoints);

}  // namespace fm::CityRoutes
