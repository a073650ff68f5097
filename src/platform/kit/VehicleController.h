// Drives a three-wheeler on the physics world's raycast vehicle: a steered front wheel and two
// driven rear wheels on the Rigidbody of its own object.
//
// Each fixed step it reads throttle, brake and steering (the kit's on-screen buttons "Throttle",
// "Brake", "Left", "Right", or tilt, or the on-screen wheel, as the kit settings say; or the values
// given to setInputs when useKitControls is off), then:
//   - engine: speed from the gear and the road speed (the clutch lets it rev to launchRpm at a
//     standstill), torque from a curve peaking at peakTorqueRpm, cut at the limiter and by the
//     governor near maxSpeed;
//   - gearbox: automatic, shifting at shiftUpRpm / shiftDownRpm with shiftTime of no drive;
//   - brake: shared front and rear; held at a standstill (a quarter second) it selects reverse,
//     in which the brake drives backwards and the throttle brakes, until the throttle is held at a
//     standstill again;
//   - steering: full lock narrowing with speed from steerAtRest toward steerAtTopSpeed, so that
//     a full turn asks about steerGrip of sideways acceleration; turned at steerSpeed;
//   - anti-roll across the rear axle and air drag.
// Collisions above minimumCollisionForce (impact speed along the normal) with the damage option on
// call the kit's per-part step once for each deformable part, at most once per physics step. Every
// sound is made through the kit's audio factory when the controller starts.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/kit/VehicleTuning.h"

namespace fm {

class AudioSource;
class Rigidbody;
class WheelCollider;

class VehicleController : public Component {
 public:
  const VehicleTuning& tuning() const { return tuning_; }
  void setTuning(const VehicleTuning& tuning);
  // The steered front wheel and the driven rear wheels. Unset, the controller takes the wheel
  // colliders below it at start: the one furthest forward steers, the others drive.
  void setWheels(WheelCollider* steered, std::vector<WheelCollider*> driven);
  WheelCollider* steeredWheel() const { return steered_.get(); }
  std::vector<WheelCollider*> drivenWheels() const;

  // --- inputs ---
  // Read the kit's controls (default); off, the values given to setInputs drive.
  bool useKitControls = true;
  // Throttle and brake 0..1, steering -1 (left) .. 1 (right); clamped.
  void setInputs(float throttle, float brake, float steer);
  float throttleInput() const { return throttleInput_; }
  float brakeInput() const { return brakeInput_; }
  float steerInput() const { return steerInput_; }

  // --- state ---
  // Length of the velocity, m/s, and the same in km/h.
  float speed() const;
  float speedKmh() const { return speed() * 3.6f; }
  // Along the vehicle's forward axis, m/s; negative when rolling backwards.
  float forwardSpeed() const;
  // -1 reverse, 1..gear count forward.
  int gear() const { return gear_; }
  bool shifting() const { return shiftTimer_ > 0; }
  // Engine speed, revolutions per minute (what the engine sound's pitch follows).
  float rpm() const { return rpm_; }
  // The front wheel's steer angle now, degrees, positive right.
  float steerAngle() const { return steer_; }

  // --- damage ---
  bool useDamage = true;
  float minimumCollisionForce = 3;
  std::vector<Handle<GameObject>> deformableParts;
  // Damaging impacts so far, and how often the kit's own step has hit each part.
  int damagingImpacts() const { return damagingImpacts_; }
  int partHits(std::size_t part) const { return part < partHits_.size() ? partHits_[part] : 0; }
  // The kit's own per-part step: counts the hit; deforms nothing.
  void countPartHit(GameObject& part);

  // --- sounds (null until start, or when made without the factory) ---
  AudioSource* engineSound() const;
  AudioSource* gearSound() const;
  AudioSource* crashSound() const;
  AudioSource* skidSound() const;
  AudioSource* brakeSound() const;
  AudioSource* windSound() const;

  Rigidbody* rigidbody() const;

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const Collision& collision) override;
  void describe(FieldList& fields) const override;

 private:
  void findWheels();
  void readInputs();
  void createSounds();
  float torqueAt(float rpm) const;
  float gearRatio(int gear) const;

  VehicleTuning tuning_;
  Handle<WheelCollider> steered_;
  std::vector<Handle<WheelCollider>> driven_;
  Handle<AudioSource> engineSound_, gearSound_, crashSound_, skidSound_, brakeSound_, windSound_;
  std::vector<int> partHits_;
  std::uint64_t lastDamageStep_ = ~0ull;
  int damagingImpacts_ = 0;
  float throttleInput_ = 0;
  float brakeInput_ = 0;
  float steerInput_ = 0;
  float rpm_ = 0;
  float steer_ = 0;
  float shiftTimer_ = 0;
  float standstillTimer_ = 0;
  int gear_ = 1;
  bool braking_ = false;
};

}  // namespace fm
