// A traffic car yields to the player's vehicle: collisioncheck holds it on its path while the
// vehicle stands in the volume ahead of it, with constants.splinestop set.
#include "passengers/collisioncheck.h"

#include <gtest/gtest.h>

#include "YieldFixture.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "state/constants.h"

namespace fm {
namespace {

using collisioncheckTest = test::YieldFixture;

TEST_F(collisioncheckTest, CarHoldsWhileTheVehicleStandsInItsVolumeAndDrivesOnFromThere) {
  GameObject* route = engine.createObject("loop");
  // The corners come in the order (0, 0), (40, 0), (0, 40), (40, 40) in x and z, so the second leg
  // crosses the square diagonally.
  for (int k = 0; k < 4; ++k)
    engine.createObject("p", route)->transform().setPosition({k % 2 ? 40.0f : 0.0f, 0, k < 2 ? 0.0f : 40.0f});
  GameObject* car = engine.createObject("car");
  auto* mover = car->addComponent<PathMover>();
  mover->speed = 8;
  mover->loopType = PathMover::LoopType::Cycle;
  mover->setPath(route);
  auto* ahead = car->addComponent<BoxCollider>();
  ahead->setTrigger(true);
  ahead->setSize({2.6f, 2, 7});
  ahead->setCenter({0, 1, 6});
  car->addComponent<collisioncheck>();
  seconds(0.5);
  // Six units ahead is the centre of the volume, whose depth of 7 reaches from 2.5 to 9.5 units in
  // front of the car.
  vehicle->transform().setPosition(car->transform().position() + car->transform().forward() * 6.0f);
  seconds(0.1);
  EXPECT_TRUE(constants::splinestop);
  EXPECT_TRUE(mover->isPaused());
  const glm::vec3 held = car->transform().position();
  seconds(1);
  EXPECT_EQ(car->transform().position(), held);
  EXPECT_TRUE(constants::splinestop);
  vehicle->transform().setPosition({100, 0, 0});
  seconds(0.1);
  EXPECT_FALSE(constants::splinestop);
  EXPECT_TRUE(mover->isMoving());
  // At speed 8 the car covers at most 0.8 units in the 0.1 s since the vehicle left. Had the path
  // run on during the hold, the car would jump about 8 units for that one second and break this
  // bound.
  EXPECT_LT(glm::length(car->transform().position() - held), 8 * 0.1f + 0.05f);
}

}  // namespace
}  // namespace fm
