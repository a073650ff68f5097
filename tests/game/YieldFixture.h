// For the yielding tests (traffic cars, pedestrians): an engine with the player's vehicle, a
// "Player"-tagged box 100 m out on x, and a small collider on an untagged child 30 m ahead of it,
// which must never count as the vehicle.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "state/constants.h"

namespace fm::test {

class YieldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    vehicle = engine.createObject("rickshaw");
    vehicle->setTag("Player");
    auto* body = vehicle->addComponent<Rigidbody>();
    body->setUseGravity(false);
    vehicle->addComponent<BoxCollider>()->setSize({1, 1, 2});
    GameObject* mirror = engine.createObject("mirror", vehicle);
    mirror->addComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
    mirror->transform().setLocalPosition({0, 0, 30});
    vehicle->transform().setPosition({100, 0, 0});
  }
  void TearDown() override { constants::resetToProgramStart(); }
  // Runs whole 20 ms frames for about `s` seconds.
  void seconds(double s) {
    for (int n = static_cast<int>(s * 50 + 0.5); n > 0; --n) engine.runFrame(0.02);
  }

  Engine engine;
  GameObject* vehicle = nullptr;
};

}  // namespace fm::test
