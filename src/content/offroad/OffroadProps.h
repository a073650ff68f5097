// What dresses the offroad hills: groves of broadleaf trees and pines, bushes, boulders, small
// stones along the track edges, farm fences beside some legs and the route signs that mark them.
// The models come from the asset pipeline ("props/..."); each kind becomes one mesh with its
// levels of detail (the model's "lod0" and "lod1" nodes, and nothing at all far away, where fog
// has swallowed it), so that every copy of a kind draws in one instanced batch.
//
// Nothing is placed on the driving lines, the flat pads of the level points, in ponds or on the
// canyon rims: every tree, bush and boulder keeps kClearOfTrack metres from the centre line of any
// level leg. Trees and boulders have colliders; bushes, stones and fences do not.
#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/render/Mesh.h"

namespace fm {

class Engine;
class GameObject;

class OffroadProps {
 public:
  // Metres from the nearest leg centre line that trees, bushes and boulders keep clear.
  static constexpr float kClearOfTrack = 11;
  // Metres from a pad's centre (spawn slot, pickup, drop) kept clear of everything.
  static constexpr float kClearOfPad = 24;

  struct Placement {
    enum class Kind { BroadleafTree, Pine, Bush, Rock, Stone, Fence };
    Kind kind;
    glm::vec3 position;  // world, on the ground
    float yaw;           // degrees
    float scale;
  };

  // Where every prop goes: the same list on every run, worked out on the first call.
  static const std::vector<Placement>& layout();
  // Whether (x, z) may hold a prop at all: off the pads, out of the ponds and off the canyons.
  static bool freeGround(float x, float z);

  // One mesh of the model `name` with its "lod0" and "lod1" nodes as levels of detail and an empty
  // level past them, the materials' colours baked into the vertices. `switchError` and
  // `vanishError` rate the two coarser levels in metres (see MeshPatch). A model without such
  // nodes is taken whole as its one detailed level.
  static MeshPtr levelledMesh(Engine& engine, std::string_view name, float switchError, float vanishError);

  // Builds the props under a root "Props", and the route signs of the levels starting at `slot`
  // under `signs` (GameManager shows one set at a time).
  static GameObject* build(Engine& engine);
  static void addRouteSigns(Engine& engine, GameObject& signs, int slot);
};

}  // namespace fm
