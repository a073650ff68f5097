// The places on a player's vehicle that the passengers use, as its first five children: 0
// "boarding" holding the boarding path "boardingpath" (its child 0, a path whose children are the
// waypoints), 1 "seat1" and 2 "seat2", 3 "alight" (the offroad alighting spot) and 4 "cityalight"
// (the city one). The passengers and the scene wiring find them by these indexes, so both scenes
// build them here, each with its own vehicle's measures; the kit's parts come after them.
#pragma once

#include <array>
#include <glm/vec3.hpp>

namespace fm {

class Engine;
class GameObject;

namespace VehicleLayout {

// Positions in the vehicle's axes, metres.
struct Measures {
  // From beside the front left corner, along the left side, up into the cab.
  std::array<glm::vec3, 4> boardingPath;
  glm::vec3 seat1, seat2;
  glm::vec3 alight;  // both alighting spots
};

struct Places {
  GameObject* boarding = nullptr;
  GameObject* seat1 = nullptr;
  GameObject* seat2 = nullptr;
  GameObject* alight = nullptr;
  GameObject* cityAlight = nullptr;
};

// Adds the five children to `vehicle`, which must have none yet.
Places build(Engine& engine, GameObject& vehicle, const Measures& measures);

}  // namespace VehicleLayout
}  // namespace fm
