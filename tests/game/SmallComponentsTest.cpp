// The small scene components: the one-shot contact trigger, switching an object on at start and
// copying another object's local position.
#include <gtest/gtest.h>

#include "passengers/IKScript.h"
#include "passengers/MatTrigger.h"
#include "passengers/activateobject.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace fm {
namespace {

class SmallComponentsTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(0.02);
  }
  // A kinematic box that moves to `at` (kinematic bodies meet dynamic ones, so the prop is dynamic).
  GameObject* mover(const char* name, const char* tag, glm::vec3 at) {
    GameObject* o = engine.createObject(name);
    o->setTag(tag);
    o->transform().setPosition(at);
    auto* body = o->addComponent<Rigidbody>();
    body->setKinematic(true);
    o->addComponent<BoxCollider>()->setSize({1, 1, 1});
    return o;
  }
  Engine engine;
};

TEST_F(SmallComponentsTest, MatTriggerIgnoresItsCarrierAndOtherPropsThenFiresOnceAndDetaches) {
  GameObject* stack = engine.createObject("stack");
  stack->transform().setPosition({0, 0, 0});
  GameObject* prop = engine.createObject("crate", stack);
  prop->transform().setLocalPosition({0, 10, 0});
  auto* body = prop->addComponent<Rigidbody>();
  body->setUseGravity(false);
  prop->addComponent<BoxCollider>()->setSize({1, 1, 1});
  auto* trigger = prop->addComponent<MatTrigger>();
  int fired = 0;
  trigger->onTrigger.addListener([&] { ++fired; });

  // Touched in turn by its carrier, another prop, then the vehicle: only the vehicle fires it.
  GameObject* carrier = mover("ground", "matCarrier", {0, 10.9f, 0});
  frames(3);
  EXPECT_FALSE(trigger->isTriggered);
  engine.destroy(carrier);
  GameObject* other = mover("crate2", "material", {0, 10.9f, 0});
  frames(3);
  EXPECT_FALSE(trigger->isTriggered);
  EXPECT_EQ(prop->transform().parent(), &stack->transform());
  engine.destroy(other);
  frames(1);
  const glm::vec3 before = prop->transform().position();
  mover("vehicle", "Player", before + glm::vec3(0, 0.9f, 0));
  frames(3);
  EXPECT_TRUE(trigger->isTriggered);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(prop->transform().parent(), nullptr);
  EXPECT_LT(glm::length(prop->transform().position() - before), 0.5f);  // kept its place
  mover("vehicle2", "Player", prop->transform().position() + glm::vec3(0, -0.9f, 0));
  frames(3);
  EXPECT_EQ(fired, 1);
}

TEST_F(SmallComponentsTest, ActivateObjectSwitchesItsObjectOnAtStartAndIKScriptCopiesLocalPosition) {
  GameObject* props = engine.createObject("props");
  props->setActive(false);
  engine.createObject("environment")->addComponent<activateobject>()->enviornment = props;
  engine.createObject("empty")->addComponent<activateobject>();  // nothing set: a warning, no crash
  EXPECT_FALSE(props->activeSelf());
  frames(1);
  EXPECT_TRUE(props->activeSelf());

  GameObject* bar = engine.createObject("bar");
  bar->transform().setPosition({5, 0, 0});
  GameObject* grip = engine.createObject("grip", bar);
  grip->transform().setLocalPosition({0.3f, 0.1f, 0});
  GameObject* elsewhere = engine.createObject("elsewhere");
  elsewhere->transform().setPosition({-7, 2, 1});
  GameObject* hand = engine.createObject("hand", elsewhere);
  hand->addComponent<IKScript>()->point = grip;
  for (glm::vec3 p : {glm::vec3(0.3f, 0.1f, 0), glm::vec3(-0.2f, 0.4f, 0.05f)}) {
    grip->transform().setLocalPosition(p);
    frames(1);
    EXPECT_EQ(hand->transform().localPosition(), p);  // the local coordinates, whatever the parent
  }
}

}  // namespace
}  // namespace fm
