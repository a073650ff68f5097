// The dirt tracks as a driver reads them: along every level leg a strip of packed earth with two
// darker wheel ruts and a darker rim along its slightly wandering edges, laid a few centimetres
// over the ground (whose coarse vertex colours alone only smear the track into the hills). Opaque
// and coloured per vertex, so that it costs no blending and no texture.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace fm {

class Engine;
class GameObject;

class OffroadTracks {
 public:
  // Metres from the centre line to the strip's edge (which wanders by up to 4 % either way).
  static constexpr float kHalfWidth = 3.8f;
  // How far above the ground the strip lies.
  static constexpr float kLift = 0.08f;
  // Each further leg's strip lies this much higher, so that overlapping strips do not flicker.
  static constexpr float kLegStep = 0.005f;

  // The strip along a leg from `a` to `b` (world x, z), in world coordinates.
  static MeshPtr stripMesh(glm::vec2 a, glm::vec2 b);
  // The earth's colour `across` metres from the centre line and `along` metres down the leg: ruts at
  // the wheels and rims at the edges darker.
  static glm::u8vec4 earthColour(float across, float along);
  // A root "Tracks" with one strip per leg.
  static GameObject* build(Engine& engine);
};

}  // namespace fm
