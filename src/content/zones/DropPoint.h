// The drop point template both gameplay scenes create: a trigger box tagged "droppoint" with the
// offroad marker (child 0) and the city marker (child 1), each a glowing pad and a light column,
// and the drop zone's minimap icon. The scenes differ only in how the markers look.
#pragma once

#include <glm/vec3.hpp>

namespace fm {

class Engine;
class GameObject;

struct DropPointLook {
  glm::vec3 zoneSize{7, 4, 7};  // trigger box, metres
  float padInset = 0;           // the pad is this much narrower than the zone, metres
  float padHeight = 0.1f;
  float beamAlpha = 0.6f;  // the column's opacity relative to the pad's
};

GameObject* buildDropPoint(Engine& e, const DropPointLook& look);

}  // namespace fm
