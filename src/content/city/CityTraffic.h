// The city's street life: traffic cars that the path mover drives round their blocks, each with
// `collisioncheck` and its trigger volume ahead of the car, and pedestrians tagged "pedestrian"
// that the pedestrian walker walks along the sidewalks, each with `deathcheck` and its volume.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "content/city/CityLayout.h"

namespace fm {

class Engine;

namespace CityTraffic {

// Length of a car of each kind (hatchback, taxi, van, bus), metres, and how far its volume reaches
// ahead of its front.
inline constexpr float kCarLengths[4] = {3.8f, 4.4f, 5.0f, 9.0f};
inline constexpr float kVolumeReach = 7;

// The loop a car drives round `block`, keeping left with the block on its left, corners rounded.
std::vector<glm::vec2> loopAround(const CityLayout::Block& block);
// A pedestrian's route: round one block along the sidewalk line, or round two with the crossings.
std::vector<glm::vec2> walkRoute(const CityLayout::Walk& walk);

void build(Engine& engine);

}  // namespace CityTraffic
}  // namespace fm
