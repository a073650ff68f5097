// The pedestrian walker: walking pace along the route, standing still while switched off, and the
// collider it carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/walker/PedestrianWalker.h"

namespace fm {
namespace {

// Walks a pedestrian along short routes in a fresh engine and checks its pace, its turning back,
// its pausing and its trigger events. The fixture builds the route and puts the walker on its
// first point, then each test runs simulated seconds and compares positions with the walker's own
// speed. The tests add no ground.
constexpr double kFrame = 1.0 / 60;

// Has to sit on the same object as the trigger collider to receive its enter and exit events.
class Counter : public Component {
 public:
  int enters = 0, exits = 0;
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerExit(Collider&) override { ++exits; }
};

class WalkerTest : public ::testing::Test {
 protected:
  // The route must not be empty, as the walker starts on its first point. Points become children
  // in route order. The fixed yaw of 90 suits only routes whose first leg runs along +x, sparing
  // the walker an initial turn.
  PedestrianWalker* walker(const std::vector<glm::vec3>& route) {
    GameObject* r = engine.createObject("Route");
    for (std::size_t i = 0; i < route.size(); ++i)
      engine.createObject("Point" + std::to_string(i), r)->transform().setPosition(route[i]);
    GameObject* o = engine.createObject("Pedestrian");
    o->transform().setPosition(route.front());
    o->transform().setEulerAngles({0, 90, 0});  // facing the first leg, +x
    auto* w = o->addComponent<PedestrianWalker>();
    w->setRoute(r);
    return w;
  }
  void run(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, so 4 s is 240 frames.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) engine.runFrame(kFrame);
  }
  Engine engine;
};

TEST_F(WalkerTest, WalksAtWalkingPaceAndTurnsBackAtTheEnd) {
  PedestrianWalker* w = walker({{0, 0, 0}, {20, 0, 0}});
  run(4);
  EXPECT_NEAR(w->transform().position().x, 4 * w->walkSpeed, 0.05f);
  EXPECT_NEAR(w->distanceWalked(), 4 * w->walkSpeed, 0.05f);
  // That makes 24 s in all, so this needs a pace between about 20 / 24 = 0.83 and 40 / 24 = 1.67
  // m/s: past the end but not yet home.
  run(20);  // past the end: turned round and walking back
  EXPECT_EQ(w->targetPoint(), 0);
  EXPECT_LT(w->transform().position().x, 20);
  EXPECT_LT(w->transform().forward().x, -0.9f);
}

TEST_F(WalkerTest, DisabledItStandsStillAndEnabledItWalksOn) {
  PedestrianWalker* w = walker({{0, 0, 0}, {20, 0, 0}, {20, 0, 20}});
  run(2);
  const glm::vec3 stood = w->transform().position();
  const glm::quat facing = w->transform().rotation();
  w->setEnabled(false);
  run(3);
  // Compared exactly, because a disabled walker must not creep at all.
  EXPECT_EQ(w->transform().position(), stood);
  EXPECT_EQ(w->transform().rotation(), facing);
  w->setEnabled(true);
  run(1);
  // Only one second's walk is added; the three seconds spent disabled are not caught up.
  EXPECT_NEAR(w->transform().position().x, stood.x + w->walkSpeed, 0.05f);
  EXPECT_EQ(w->targetPoint(), 1);  // still on its way to the same waypoint
}

TEST_F(WalkerTest, ItsTriggerVolumeGoesWithIt) {
  GameObject* car = engine.createObject("Car");
  car->setTag("Player");
  car->transform().setPosition({6, 0.5f, 0});
  car->addComponent<BoxCollider>();
  auto* rb = car->addComponent<Rigidbody>();
  // Kinematic also keeps the car from falling, as nothing lies beneath it.
  rb->setKinematic(true);  // parked
  PedestrianWalker* w = walker({{0, 0.5f, 0}, {12, 0.5f, 0}});
  // As a trigger it reports the overlap without blocking, so the walker can pass through the car.
  w->gameObject().addComponent<BoxCollider>()->setTrigger(true);
  auto* seen = w->gameObject().addComponent<Counter>();
  run(2);
  EXPECT_EQ(seen->enters, 0);
  run(3);  // walked into the parked car
  EXPECT_EQ(seen->enters, 1);
  run(3);  // and out the other side
  EXPECT_EQ(seen->exits, 1);
}

}  // namespace
}  // namespace fm
