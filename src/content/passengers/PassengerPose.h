// Turns a passenger figure's limbs to the pose its animator shows: "idle" standing, "walk" a step
// cycle of swinging legs and arms, "sit" thighs forward and shins down, "wave" standing with the
// right arm raised and waving. Runs after the sequences of the frame (late step), so it shows the
// parameters the passenger components set that frame; the root's own pose is theirs.
//
// The limbs are pivot objects at the hips, knees and shoulders, whose rest pose hangs straight
// down; this component only writes their local rotations.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class Animator;

class PassengerPose : public Component {
 public:
  Handle<Animator> animator;
  Handle<GameObject> leftHip;
  Handle<GameObject> rightHip;
  Handle<GameObject> leftKnee;
  Handle<GameObject> rightKnee;
  Handle<GameObject> leftShoulder;
  Handle<GameObject> rightShoulder;
  // Full step cycles per second of the walk (both legs), at the usual 1.3 m/s of a stroll.
  float stepsPerSecond = 1.6f;

  void lateUpdate() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
