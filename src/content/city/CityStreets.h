// The city's static world, generated from CityLayout: the ground, the streets with their lane
// markings, crossings and sidewalks, the buildings and landmarks of the sixteen blocks, street
// lamps, trees and the boundary wall. Everything that does not move is merged: one mesh per
// material to draw, and one triangle-mesh collider (plus the ground box) for the physics, so the
// scenery costs nothing per physics step.
#pragma once

namespace fm {

class Engine;

namespace CityStreets {

// Builds the static world into the scene being built.
void build(Engine& engine);

}  // namespace CityStreets
}  // namespace fm
