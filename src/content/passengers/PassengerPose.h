// Turns a passenger figure's limbs to the pose its animator shows: "idle" standing, "walk" a step
// cycle of swinging legs and arms, "sit" thighs forward and shins down, "wave" standing with the
// right arm raised and waving, "death" lying flat on its back. Runs after the sequences of the
// frame (late step), so it shows the parameters the passenger components set that frame; the
// root's own pose is theirs.
//
// The limbs are pivot objects at the hips, knees and shoulders, whose rest pose hangs straight
// down; this component writes their local rotations, and lowers the whole body while sitting so
// that the feet stay on the floor under the seat (the passenger's own origin).
//
// A passenger who walks with no path under its feet while riding along with something (stepping
// off the vehicle, still its child) walks straight ahead at `strideSpeed`.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class Animator;
class PathMover;

class PassengerPose : public Component {
 public:
  Handle<Animator> animator;
  Handle<GameObject> leftHip;
  Handle<GameObject> rightHip;
  Handle<GameObject> leftKnee;
  Handle<GameObject> rightKnee;
  Handle<GameObject> leftShoulder;
  Handle<GameObject> rightShoulder;
  // The figure, lowered by `sitLowering` (in its parent's units) while sitting: hip height over
  // knee height, about 0.4 m.
  Handle<GameObject> body;
  float sitLowering = 0;
  // The passenger's path mover; while it walks a path, it alone moves the passenger.
  Handle<PathMover> mover;
  // Metres per second of the walk away from the vehicle.
  float strideSpeed = 1.3f;
  // Full step cycles per second of the walk (both legs), at the usual 1.3 m/s of a stroll.
  float stepsPerSecond = 1.6f;

  void lateUpdate() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
