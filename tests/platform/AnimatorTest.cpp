/*
 * Checks how an Animator turns named boolean parameters into a pose through the ordered rules of
 * its controller. The parameters live in the Animator and the rules in a shared controller, so
 * either side can change while the other stays. Most checks read the pose straight after a change,
 * with no frame run in between; only the pose's clock needs frames.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"

namespace fm {
namespace {

// Rules are tried in the order they are added: death beats sit, sit beats walk, and "idle" is the
// pose when none of the three is true.
std::shared_ptr<AnimatorController> passengerController() {
  auto c = std::make_shared<AnimatorController>("person1anim", "idle");
  c->addRule("death", "fall").addRule("sit", "sit").addRule("walk", "walk");
  return c;
}

TEST(AnimatorTest, ParametersSelectThePoseByRuleOrder) {
  Engine engine;
  Animator* anim = engine.createObject("person1")->addComponent<Animator>();
  EXPECT_FALSE(anim->getBool("walk"));  // never set
  EXPECT_EQ(anim->currentPose(), "");   // no controller yet
  anim->setRuntimeAnimatorController(passengerController());

  // The rows build on each other, since parameters stay set: at the "death" row sit is still true,
  // yet "fall" wins, and clearing walk earlier changes nothing because sit already outranks it.
  const struct {
    const char* param;
    bool value;
    const char* pose;
  } steps[] = {
      {"movesit", true, "idle"},  // a parameter no rule uses
      {"walk", true, "walk"},    {"sit", true, "sit"},   {"walk", false, "sit"},
      {"death", true, "fall"},   {"sit", false, "fall"}, {"death", false, "idle"},
  };
  for (const auto& s : steps) {
    anim->setBool(s.param, s.value);
    EXPECT_EQ(anim->getBool(s.param), s.value);
    EXPECT_EQ(anim->currentPose(), s.pose) << s.param << " = " << s.value;
  }
}

TEST(AnimatorTest, SwappingTheControllerKeepsTheParameters) {
  Engine engine;
  Animator* anim = engine.createObject("person2")->addComponent<Animator>();
  anim->setRuntimeAnimatorController(passengerController());
  anim->setBool("sit", true);
  anim->setBool("walk", true);
  EXPECT_EQ(anim->currentPose(), "sit");

  // The companion's controller ranks walking first and idles differently.
  auto companion = std::make_shared<AnimatorController>("person2anim", "stand");
  // With sit and walk both still true, the reversed order gives "walk2" where the old controller
  // gave "sit".
  companion->addRule("walk", "walk2").addRule("sit", "sit2");
  anim->setRuntimeAnimatorController(companion);
  EXPECT_TRUE(anim->getBool("sit"));
  EXPECT_EQ(anim->currentPose(), "walk2");
  anim->setBool("walk", false);
  EXPECT_EQ(anim->currentPose(), "sit2");
  anim->setRuntimeAnimatorController(nullptr);
  EXPECT_EQ(anim->currentPose(), "");
  EXPECT_TRUE(anim->getBool("sit"));
}

TEST(AnimatorTest, ARuleAddedAfterThePoseWasReadCounts) {
  Engine engine;
  Animator* anim = engine.createObject("pedestrian")->addComponent<Animator>();
  auto controller = std::make_shared<AnimatorController>("pedestrian", "idle");
  anim->setRuntimeAnimatorController(controller);
  anim->setBool("walk", true);
  EXPECT_EQ(anim->currentPose(), "idle");
  // No parameter changes here, so a pose remembered from the read above must be dropped when the
  // controller gains a rule.
  controller->addRule("walk", "walk");
  EXPECT_EQ(anim->currentPose(), "walk");
}

TEST(AnimatorTest, PoseTimeRestartsWhenThePoseChanges) {
  Engine engine;
  Animator* anim = engine.createObject("pedestrian")->addComponent<Animator>();
  anim->setRuntimeAnimatorController(passengerController());
  anim->setBool("walk", true);
  // The frame that first sees the new pose counts as time zero, so 31 frames give 30 * 0.02 = 0.6
  // s, not 0.62.
  for (int i = 0; i < 31; ++i) engine.runFrame(0.02);
  EXPECT_NEAR(anim->poseTime(), 0.6f, 1e-4);
  anim->setBool("walk", false);
  // No rule uses "idle"; the pose falls back to the default because walk is now false.
  anim->setBool("idle", true);
  engine.runFrame(0.02);
  EXPECT_EQ(anim->poseTime(), 0);
}

}  // namespace
}  // namespace fm
