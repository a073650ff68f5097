// Everything that makes one of our three-wheelers drive the way it does, in metres, kilograms,
// seconds, newtons and revolutions per minute. Two presets: the city auto-rickshaw and the offroad
// motorcycle rickshaw. The layout is in the vehicle object's axes (x right, y up, z forward) with
// the origin on the ground between the wheels when the suspension is fully extended.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace fm {

struct VehicleTuning {
  std::string name = "Vehicle";

  // --- body ---
  float mass = 420;                         // kg, driver included
  glm::vec3 bodySize{1.3f, 1.3f, 2.6f};     // the chassis box
  glm::vec3 bodyCenter{0, 1.0f, 0};         // its centre
  glm::vec3 centerOfMass{0, 0.35f, -0.4f};  // low and toward the rear axle, where the engine sits

  // --- wheels: one steered at the front, two driven at the rear ---
  float wheelRadius = 0.2f;
  float frontAxle = 1.0f;   // z of the front wheel
  float rearAxle = -0.9f;   // z of the rear wheels
  float rearTrack = 1.15f;  // between the rear wheels' centres
  float suspensionDistance = 0.12f;
  float frontSpring = 20000;  // N/m
  float rearSpring = 30000;
  float damper = 1800;  // N·s/m, both directions
  float grip = 1.1f;    // tyre friction coefficient
  float rollInfluence = 0.05f;
  float antiRoll = 2500;  // N per unit of compression difference across the rear axle

  // --- engine and gearbox ---
  float idleRpm = 1400;
  float launchRpm = 3800;  // what the clutch lets the engine rev to at a standstill
  float peakTorqueRpm = 4500;
  float maxRpm = 7200;    // the rev limiter
  float peakTorque = 24;  // N·m at the crankshaft
  std::vector<float> gearRatios{3.0f, 1.95f, 1.4f, 1.0f};
  float reverseRatio = 3.0f;
  float finalDrive = 8.8f;
  float efficiency = 0.85f;
  float shiftUpRpm = 6600;
  float shiftDownRpm = 3200;
  float shiftTime = 0.2f;     // s without drive while the gear changes
  float maxSpeed = 16.7f;     // m/s (60 km/h); the governor holds it
  float maxReverseSpeed = 4;  // m/s

  // --- brakes and resistance ---
  float brakeTorque = 260;       // N·m per wheel at full brake
  float frontBrakeShare = 0.4f;  // the rest is shared by the rear wheels
  float coastTorque = 12;        // N·m per driven wheel off throttle (engine braking, rolling)
  float dragFactor = 0.9f;       // N per (m/s)², air drag

  // --- steering ---
  float steerAtRest = 35;     // degrees of full lock at a standstill
  float steerAtTopSpeed = 4;  // the least full lock, at top speed
  float steerGrip = 9;        // m/s² of sideways acceleration that full lock aims for
  float steerSpeed = 220;     // degrees per second the front wheel turns

  // --- damage ---
  bool useDamage = true;
  float minimumCollisionForce = 3;  // impact speed along the contact normal, m/s, that damages

  // --- sounds: clip names in the audio system ---
  std::string engineClip = "vehicle/engine";
  std::string gearClip = "vehicle/gear";
  std::string crashClip = "vehicle/crash";
  std::string skidClip = "vehicle/skid";
  std::string brakeClip = "vehicle/brake";
  std::string windClip = "vehicle/wind";

  // The city auto-rickshaw: light, quick to turn, 60 km/h.
  static VehicleTuning autoRickshaw();
  // The offroad motorcycle rickshaw: big wheels, long soft suspension, strong low gears.
  static VehicleTuning offroadRickshaw();
};

}  // namespace fm
