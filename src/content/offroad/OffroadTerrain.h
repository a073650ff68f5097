// The offroad ground: a 1 km square height field of rolling hills, flattened where vehicles spawn
// and passengers wait, dipping into ponds, cut by canyons with sheer walls, and walled in by steep
// mountains at the edge of the map. Dirt tracks are painted along every level's legs.
//
// Heights are metres; the grid has one sample every kSpacing metres from -kHalfSize to kHalfSize
// on x and z, and the collider and the mesh share those samples.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/render/Mesh.h"

namespace fm {

class Engine;
class GameObject;
class HeightGrid;

class OffroadTerrain {
 public:
  static constexpr float kHalfSize = 500;
  static constexpr float kSpacing = 5;
  static constexpr int kSamples = 201;  // per side: 2 * kHalfSize / kSpacing + 1
  // Canyon floors lie this far below the ground around them.
  static constexpr float kCanyonDepth = 22;
  // Dirt tracks run this far either side of each level leg's centre line.
  static constexpr float kTrackHalfWidth = 3.5f;

  // Ground height at world (x, z) from the shaping functions (exact at the grid samples; between
  // them the collider's flat triangles differ from it by a few centimetres on the hills).
  static float heightAt(float x, float z);
  // Metres from (x, z) to the nearest level leg's centre line: on a track within kTrackHalfWidth.
  static float trackDistance(float x, float z);
  static bool onTrack(float x, float z) { return trackDistance(x, z) < kTrackHalfWidth; }
  // Water surface of pond `index` of OffroadLayout::kPonds.
  static float pondLevel(int index);

  // The collider's grid of heights (built once per run): the ground as the wheels and the mesh have
  // it. Its sample (0, 0) is at world (-kHalfSize, -kHalfSize).
  static std::shared_ptr<const HeightGrid> grid(Engine& engine);

  // Starts building the ground's data (heights, mesh, the collider's grid) on worker threads, once
  // per run; build() waits for it. A load calls this first so the rest of it runs meanwhile.
  static void prepare(Engine& engine);
  // Whether prepare()'s work has finished (starting it when nothing has), without waiting.
  static bool ready(Engine& engine);
  // The ground's mesh alone (waits for prepare()'s work): for pictures of the world elsewhere.
  static MeshPtr mesh(Engine& engine);
  // The terrain object: mesh and height-field collider, a root named "Terrain".
  static GameObject* build(Engine& engine);
};

}  // namespace fm
