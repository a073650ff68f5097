// The vehicle variants the garage sells, one table for both modes. The garage display's children,
// its camera points, the vehicle selection's `players` and `playerprice`, and the body textures
// the two gameplay directors pick by `currentplayer` are all built from this table, so they cannot
// disagree on how many variants a mode has or in which order.
#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <string_view>

namespace fm {

struct VehicleVariant {
  std::string_view name;  // shown nowhere; names the model node and the texture ("city0", ...)
  int price;              // in the game's dollars; 0 for the variant every player starts with
  glm::vec3 body;         // main paint colour, linear 0..1
  glm::vec3 trim;         // stripe, canopy edge and mudguard colour
};

enum class VehicleMode { City = 1, Offroad = 2 };  // the settings store's "Mode"

// The variants of one mode in index order (variant k is `currentplayer` == k).
std::span<const VehicleVariant> vehicleVariants(VehicleMode mode);

// The variant `currentplayer` names, clamped into the mode's list: the two modes share one stored
// "currentplayer", so a value chosen in a mode with more variants must not index past the other's.
const VehicleVariant& vehicleVariant(VehicleMode mode, int currentplayer);
int clampVariant(VehicleMode mode, int currentplayer);

}  // namespace fm
