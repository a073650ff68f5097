// A pedestrian yields to the player's vehicle: deathcheck stops the walker while the vehicle is in
// the pedestrian's volume, and a struck pedestrian stays where it fell.
#include "passengers/deathcheck.h"

#include <gtest/gtest.h>

#include "YieldFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/walker/PedestrianWalker.h"
#include "state/constants.h"

namespace fm {
namespace {

using deathcheckTest = test::YieldFixture;

TEST_F(deathcheckTest, PedestrianIdlesWhileTheVehicleIsCloseAndWalksOnAfterwards) {
  GameObject* route = engine.createObject("route");
  engine.createObject("a", route)->transform().setPosition({0, 0, -20});
  engine.createObject("b", route)->transform().setPosition({0, 0, 20});
  GameObject* person = engine.createObject("pedestrian");
  person->setTag("pedestrian");
  auto* animator = person->addComponent<Animator>();
  auto* walker = person->addComponent<PedestrianWalker>();
  walker->setRoute(route);
  auto* volume = person->addComponent<SphereCollider>();
  volume->setTrigger(true);
  volume->setRadius(2);
  person->addComponent<deathcheck>()->anim = animator;
  seconds(0.5);
  // the child collider alone passes through the volume: nothing changes
  vehicle->transform().setPosition(person->transform().position() - glm::vec3(0, 0, 30));
  seconds(0.1);
  EXPECT_TRUE(walker->enabled());
  vehicle->transform().setPosition(person->transform().position() + glm::vec3(1, 0, 0));
  seconds(0.1);
  EXPECT_FALSE(walker->enabled());
  EXPECT_TRUE(animator->getBool("idle"));
  EXPECT_FALSE(animator->getBool("walk"));
  const glm::vec3 stood = person->transform().position();
  seconds(1);
  EXPECT_EQ(person->transform().position(), stood);
  vehicle->transform().setPosition({100, 0, 0});
  seconds(0.5);
  EXPECT_TRUE(walker->enabled());
  EXPECT_TRUE(animator->getBool("walk"));
  EXPECT_NE(person->transform().position(), stood);

  // Struck down, it stays where it fell whatever the vehicle does.
  animator->setBool("death", true);
  walker->setEnabled(false);
  vehicle->transform().setPosition(person->transform().position() + glm::vec3(1, 0, 0));
  seconds(0.1);
  vehicle->transform().setPosition({100, 0, 0});
  seconds(0.2);
  EXPECT_FALSE(walker->enabled());
}

}  // namespace
}  // namespace fm
