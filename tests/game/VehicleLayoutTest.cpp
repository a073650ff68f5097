// The passengers' places on a player's vehicle: five children in a fixed order, at the measures given.
#include "content/vehicles/VehicleLayout.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

// Builds the places on an empty vehicle and checks them by child index, by name and through the
// returned pointers, so all three must agree. Positions are compared in the vehicle's local space.
// The boarding place holds one more level: a path object whose four waypoints follow the order of
// the measures. A second test covers a vehicle that is not empty.
TEST(VehicleLayoutTest, FiveChildrenInTheirOrderAtTheGivenMeasures) {
  Engine engine;
  GameObject* vehicle = engine.createObject("vehicle");
  // Moved off the origin so that local and world positions differ: the alight point at local
  // (-1.4, 0, -0.5) lies at (8.6, 0, 4.5) in the world, and a mix-up would fail.
  vehicle->transform().setPosition({10, 0, 5});
  const VehicleLayout::Measures measures{
      .boardingPath = {glm::vec3(-2, 0, 1), glm::vec3(-1.5f, 0, 0), glm::vec3(-1, 0.2f, -0.5f),
                       glm::vec3(-0.3f, 0.5f, -0.6f)},
      .seat1 = {-0.3f, 0.5f, -0.6f},
      .seat2 = {0.3f, 0.5f, -0.6f},
      .alight = {-1.4f, 0, -0.5f}};
  const VehicleLayout::Places places = VehicleLayout::build(engine, *vehicle, measures);
  // An ASSERT, since the loop below indexes children 0 to 4 and a different count would make those
  // lookups meaningless.
  ASSERT_EQ(vehicle->childCount(), 5);
  const char* names[] = {"boarding", "seat1", "seat2", "alight", "cityalight"};
  GameObject* expected[] = {places.boarding, places.seat1, places.seat2, places.alight, places.cityAlight};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(vehicle->child(k)->name(), names[k]);
    EXPECT_EQ(vehicle->child(k), expected[k]) << names[k];
  }
  EXPECT_EQ(places.seat1->transform().localPosition(), measures.seat1);
  EXPECT_EQ(places.seat2->transform().localPosition(), measures.seat2);
  EXPECT_EQ(places.alight->transform().localPosition(), measures.alight);
  // The city's alighting place is a separate child but takes the same alight measure; there is no
  // measure of its own.
  EXPECT_EQ(places.cityAlight->transform().localPosition(), measures.alight);
  GameObject* path = places.boarding->child(0);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->name(), "boardingpath");
  ASSERT_EQ(path->childCount(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(path->child(k)->name(), "waypoint" + std::to_string(k));
    EXPECT_EQ(path->child(k)->transform().localPosition(),
              measures.boardingPath[static_cast<std::size_t>(k)]);
  }
}

TEST(VehicleLayoutTest, AVehicleThatAlreadyHasChildrenIsWarnedAbout) {
  Engine engine;
  GameObject* vehicle = engine.createObject("vehicle");
  engine.createObject("model", vehicle);
  // Only lines logged after this mark are searched, so the warning has to come from build()
  // itself. The measures can stay empty because the existing child alone triggers it.
  engine.log().mark();
  VehicleLayout::build(engine, *vehicle, {});
  EXPECT_TRUE(engine.log().containsSinceMark("VEHICLE: 'vehicle' already has children"));
}

}  // namespace
}  // namespace fm
