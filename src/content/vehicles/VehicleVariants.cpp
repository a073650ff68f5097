#include "content/vehicles/VehicleVariants.h"

#include <algorithm>
#include <array>

namespace fm {

namespace {

// Prices: a city delivery pays 50 to 100 and an offroad level 200 to 500, so the second variant
// is a goal of a few runs and the third of an evening's play.
constexpr std::array<VehicleVariant, 3> kCity{{
    {"city0", 0, {0.10f, 0.45f, 0.18f}, {0.98f, 0.82f, 0.12f}},     // green and yellow, the classic
    {"city1", 600, {0.98f, 0.80f, 0.10f}, {0.10f, 0.10f, 0.12f}},   // yellow with black trim
    {"city2", 1500, {0.12f, 0.30f, 0.72f}, {0.92f, 0.92f, 0.95f}},  // blue with white trim
}};
constexpr std::array<VehicleVariant, 3> kOffroad{{
    {"offroad0", 0, {0.98f, 0.80f, 0.10f}, {0.10f, 0.35f, 0.15f}},     // taxi yellow, green stripe
    {"offroad1", 800, {0.20f, 0.22f, 0.24f}, {0.95f, 0.55f, 0.08f}},   // graphite and orange
    {"offroad2", 2000, {0.80f, 0.14f, 0.12f}, {0.95f, 0.95f, 0.95f}},  // red with white trim
}};

}  // namespace

std::span<const VehicleVariant> vehicleVariants(VehicleMode mode) {
  if (mode == VehicleMode::City) return kCity;
  return kOffroad;
}

int clampVariant(VehicleMode mode, int currentplayer) {
  const int count = static_cast<int>(vehicleVariants(mode).size());
  return std::clamp(currentplayer, 0, count - 1);
}

const VehicleVariant& vehicleVariant(VehicleMode mode, int currentplayer) {
  return vehicleVariants(mode)[clampVariant(mode, currentplayer)];
}

}  // namespace fm
