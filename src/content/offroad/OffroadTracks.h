// The dirt tracks as a driver reads them: along every level leg a strip of packed earth with two
// darker wheel ruts and a darker rim along its slightly wandering edges, between round yards at the
// spawn slots and level points, laid a few centimetres over the ground (whose coarse vertex colours
// alone only smear the track into the hills). Opaque, so that it costs no blending; the strips
// take the ruts and rims from one texture across their width, so that a few columns of triangles
// are enough, and the yards are coloured per vertex.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace fm {

class Engine;
class GameObject;
class HeightGrid;

class OffroadTracks {
 public:
  // Metres from the centre line to the strip's edge (which wanders by up to 4 % either way).
  static constexpr float kHalfWidth = 3.8f;
  // How far above the ground the strip lies.
  // Low enough that a wheel on it does not look sunk.
  static constexpr float kLift = 0.045f;
  // Strips of crossing legs lie up to three of these apart, so that they do not flicker.
  static constexpr float kLegStep = 0.003f;
  // Every spawn slot and level point sits in a round yard of packed earth where its legs meet.
  static constexpr float kYardRadius = 11;
  static constexpr float kYardLift = 0.02f;

  // The strip along a leg from `a` to `b` (world x, z), in world coordinates, from the rim of the
  // yard at one end to the other's; empty when the yards meet.
  // `ground` is the terrain's grid (OffroadTerrain::grid).
  static MeshPtr stripMesh(const HeightGrid& ground, glm::vec2 a, glm::vec2 b);
  static MeshPtr yardMesh(const HeightGrid& ground, glm::vec2 centre);
  // The earth's colour `across` metres from the centre line and `along` metres down the leg: ruts at
  // the wheels and rims at the edges darker.
  static glm::u8vec4 earthColour(float across, float along);
  // The strips' texture: the earth's colours across the whole width (u 0..1 rim to rim) and down
  // 20 m of it (v), repeating along.
  static TexturePtr earthTexture();
  // A root "Tracks" with one strip per leg and a yard at every point (meshes built once per run).
  static GameObject* build(Engine& engine);
};

}  // namespace fm
