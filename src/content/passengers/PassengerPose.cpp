/*
 * Each frame the late update takes the pose name and pose time from the animator, derives limb
 * angles from them without keeping any state, and writes these as local rotations. The same name
 * sets the body's height and tilt. Last, a walking figure with a parent and no moving path mover
 * is pushed along its own heading.
 */
#include "content/passengers/PassengerPose.h"

#include <cmath>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/paths/PathMover.h"

namespace fm {

namespace {

// Degrees about the limb's own x (positive swings the lower end backward) and z (positive swings
// a right arm's hand out to the side and up).
struct Limbs {
  float leftHip = 0, rightHip = 0, leftKnee = 0, rightKnee = 0;
  float leftShoulder = 0, rightShoulder = 0;
  float rightShoulderRoll = 0;
};

Limbs poseFor(const std::string& pose, float t, float stepsPerSecond) {
  Limbs l;
  const float phase = 2 * std::numbers::pi_v<float> * stepsPerSecond * t;
  if (pose == "walk") {
    const float swing = 25 * std::sin(phase);
    l.leftHip = swing;
    l.rightHip = -swing;
    // The knee bends while its leg swings forward under the body.
    l.leftKnee = 35 * std::max(0.0f, -std::sin(phase + 0.6f));
    // Half a cycle from the left knee: at phase pi/2 the right hip is at -25 and this knee at
    // about 29 degrees, while the left knee stays at 0.
    l.rightKnee = 35 * std::max(0.0f, std::sin(phase + 0.6f));
    l.leftShoulder = -0.8f * swing;
    l.rightShoulder = 0.8f * swing;
  } else if (pose == "sit") {
    l.leftHip = l.rightHip = -90;
    l.leftKnee = l.rightKnee = 90;
    l.leftShoulder = l.rightShoulder = -25;
  } else if (pose == "wave") {
    // Swings between 135 and 165 degrees, twice per step cycle.
    l.rightShoulderRoll = 150 + 15 * std::sin(2 * phase);
  }
  // Any other pose name, such as "idle" or "death", leaves every angle at zero, so the limbs hang
  // straight.
  return l;
}

void turn(const Handle<GameObject>& limb, float pitch, float roll = 0) {
  if (GameObject* o = limb.get()) o->transform().setLocalRotation(quatFromEuler({pitch, 0, roll}));
}

}  // namespace

void PassengerPose::lateUpdate() {
  const Animator* a = animator.get();
  if (!a) return;
  const std::string& pose = a->currentPose();
  const Limbs l = poseFor(pose, a->poseTime(), stepsPerSecond);
  turn(leftHip, l.leftHip);
  turn(rightHip, l.rightHip);
  turn(leftKnee, l.leftKnee);
  turn(rightKnee, l.rightKnee);
  turn(leftShoulder, l.leftShoulder);
  turn(rightShoulder, l.rightShoulder, l.rightShoulderRoll);
  if (GameObject* b = body.get()) {
    // Written in every pose, so leaving "sit" brings the body back up.
    b->transform().setLocalPosition({0, pose == "sit" ? -sitLowering : 0, 0});
    // Struck down: flat on its back, where it stood.
    b->transform().setLocalRotation(quatFromEuler({pose == "death" ? -90.0f : 0.0f, 0, 0}));
  }
  const PathMover* m = mover.get();
  if (pose == "walk" && transform().parent() && !(m && m->isMoving())) {
    glm::vec3 ahead = transform().forward();
    ahead.y = 0;
    // A heading that is almost vertical flattens to near zero length, which normalize would turn
    // into NaN.
    if (glm::length(ahead) > 1e-4f)
      transform().setPosition(transform().position() +
                              glm::normalize(ahead) * strideSpeed * time().deltaTime());
  }
}

void PassengerPose::describe(FieldList& fields) const {
  fields.add("animator", animator);
  fields.add("stepsPerSecond", stepsPerSecond);
  fields.add("sitLowering", sitLowering);
  fields.add("strideSpeed", strideSpeed);
}

}  // namespace fm
