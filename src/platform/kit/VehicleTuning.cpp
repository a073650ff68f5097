/*
 * Builds the two vehicle presets: each starts from the header's default values and returns its own
 * copy, so editing a default changes every preset that doesn't override it.
 */
#include "platform/kit/VehicleTuning.h"

namespace fm {

VehicleTuning VehicleTuning::autoRickshaw() {
  VehicleTuning t;
  t.name = "AutoRickshaw";
  return t;
}

VehicleTuning VehicleTuning::offroadRickshaw() {
  VehicleTuning t;
  t.name = "OffroadRickshaw";
  t.mass = 380;
  t.bodySize = {1.2f, 1.2f, 2.5f};
  // With a 1.2 m high box this puts the underside at 1.15 - 0.6 = 0.55 m, against 1.0 - 0.65 =
  // 0.35 m by default.
  t.bodyCenter = {0, 1.15f, 0};
  t.centerOfMass = {0, 0.45f, -0.35f};
  t.wheelRadius = 0.3f;
  t.frontAxle = 1.1f;
  t.rearAxle = -0.85f;
  t.rearTrack = 1.2f;
  t.suspensionDistance = 0.28f;
  t.frontSpring = 9000;
  t.rearSpring = 14000;
  t.damper = 1300;
  t.grip = 1.2f;
  t.rollInfluence = 0.04f;
  t.antiRoll = 5000;
  t.peakTorque = 30;
  t.peakTorqueRpm = 4000;
  t.launchRpm = 3500;
  t.maxRpm = 7000;
  t.gearRatios = {3.4f, 2.2f, 1.5f, 1.1f};
  t.finalDrive = 10.0f;
  t.shiftUpRpm = 6300;
  t.shiftDownRpm = 3000;
  t.maxSpeed = 15;
  t.maxReverseSpeed = 3.5f;
  t.brakeTorque = 380;
  t.coastTorque = 16;
  t.dragFactor = 1.0f;
  t.steerAtRest = 32;
  t.steerAtTopSpeed = 5;
  t.steerSpeed = 180;
  t.useDamage = false;
  return t;
}

}  // namespace fm
