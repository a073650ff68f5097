/*
 * Turns pedals and steering into wheel torques, steer angle and body forces in fixedUpdate, and
 * into sound in update. The fixed step's order matters: direction, engine speed, gear, torque,
 * brakes and steering build on each other, so a gear change cuts the torque in the same step.
 * update changes no driving state; it reads the gear, engine speed and braking flag the last fixed
 * step left. Wheels and sounds are held as handles, and destroyed ones are skipped. Set the tuning
 * before start, which reads the clip names once.
 */
#include "platform/kit/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/VehicleAudioFactory.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

constexpr float kStandstill = 0.5f;    // m/s: slower than this the vehicle counts as stopped
constexpr float kReverseHold = 0.25f;  // s of pedal at a standstill before the direction changes
constexpr float kPedal = 0.05f;        // a pedal above this is pressed
constexpr float kCrashHeard = 1.5f;    // impact speed (m/s) that makes the crash sound
constexpr float kHoldShare = 0.3f;     // of the brake torque, holding a stopped vehicle off pedals

float toRpm(float radiansPerSecond) {
  return radiansPerSecond * 60.0f / (2.0f * glm::pi<float>());
}

// Acts on a change only, so calling it every frame does not restart a loop that is already
// playing.
void playIf(AudioSource* s, bool on) {
  if (!s) return;
  if (on && !s->isPlaying()) s->play();
  if (!on && s->isPlaying()) s->stop();
}

}  // namespace

void VehicleController::setTuning(const VehicleTuning& tuning) {
  tuning_ = tuning;
  // The two public damage fields are overwritten, so custom values must be set after this call.
  useDamage = tuning.useDamage;
  minimumCollisionForce = tuning.minimumCollisionForce;
  rpm_ = tuning.idleRpm;
}

void VehicleController::setWheels(WheelCollider* steered, std::vector<WheelCollider*> driven) {
  steered_ = steered;
  // Left wheel first, as the anti-roll bar reads them.
  std::sort(driven.begin(), driven.end(), [this](WheelCollider* a, WheelCollider* b) {
    return transform().inverseTransformPoint(a->transform().position()).x <
           transform().inverseTransformPoint(b->transform().position()).x;
  });
  driven_.clear();
  for (WheelCollider* w : driven)
    if (w) driven_.emplace_back(w);
}

// Keeps the left-to-right order and leaves out destroyed wheels. With fewer than two left,
// fixedUpdate skips the anti-roll bar and shares the torque among those that remain.
std::vector<WheelCollider*> VehicleController::drivenWheels() const {
  std::vector<WheelCollider*> out;
  for (const auto& h : driven_)
    if (WheelCollider* w = h.get()) out.push_back(w);
  return out;
}

void VehicleController::findWheels() {
  std::vector<WheelCollider*> wheels = gameObject().getComponentsInChildren<WheelCollider>(true);
  if (wheels.empty()) {
    engine().log().warning("KIT: vehicle '" + gameObject().name() +
                           "' has no wheel colliders; it cannot drive");
    return;
  }
  // Distance ahead in the vehicle's own space, so the vehicle's heading in the world does not
  // matter.
  auto ahead = [this](WheelCollider* w) {
    return transform().inverseTransformPoint(w->transform().position()).z;
  };
  auto front = std::max_element(wheels.begin(), wheels.end(),
                                [&](WheelCollider* a, WheelCollider* b) { return ahead(a) < ahead(b); });
  WheelCollider* steered = *front;
  wheels.erase(front);
  setWheels(steered, wheels);
}

void VehicleController::setInputs(float throttle, float brake, float steer) {
  throttleInput_ = std::clamp(throttle, 0.0f, 1.0f);
  brakeInput_ = std::clamp(brake, 0.0f, 1.0f);
  steerInput_ = std::clamp(steer, -1.0f, 1.0f);
}

void VehicleController::readInputs() {
  // With the kit controls on, the call below overwrites anything given to setInputs on each fixed
  // step.
  if (!useKitControls) return;
  const KitSettings& kit = KitSettings::of(engine());
  const KitButton* throttle = kit.button("Throttle");
  const KitButton* brake = kit.button("Brake");
  setInputs(throttle ? throttle->value() : 0, brake ? brake->value() : 0, kit.steeringInput());
}

AudioSource* VehicleController::engineSound() const {
  return engineSound_.get();
}
AudioSource* VehicleController::gearSound() const {
  return gearSound_.get();
}
AudioSource* VehicleController::crashSound() const {
  return crashSound_.get();
}
AudioSource* VehicleController::skidSound() const {
  return skidSound_.get();
}
AudioSource* VehicleController::brakeSound() const {
  return brakeSound_.get();
}
AudioSource* VehicleController::windSound() const {
  return windSound_.get();
}

Rigidbody* VehicleController::rigidbody() const {
  return getComponent<Rigidbody>();
}

float VehicleController::speed() const {
  const Rigidbody* rb = rigidbody();
  return rb ? rb->speed() : 0;
}

float VehicleController::forwardSpeed() const {
  const Rigidbody* rb = rigidbody();
  return rb ? glm::dot(rb->velocity(), transform().forward()) : 0;
}

// Gear 0 has ratio 0 and so passes no torque, and a gear past the end of the list uses the last
// ratio. The sign for reverse is applied in fixedUpdate, not here.
float VehicleController::gearRatio(int gear) const {
  if (gear < 0) return tuning_.reverseRatio;
  if (gear == 0 || tuning_.gearRatios.empty()) return 0;
  return tuning_.gearRatios[std::min<std::size_t>(gear, tuning_.gearRatios.size()) - 1];
}

float VehicleController::torqueAt(float rpm) const {
  // 70 % at idle rising to the peak, 80 % at the limiter: a small single-cylinder's curve.
  const VehicleTuning& t = tuning_;
  if (rpm <= t.peakTorqueRpm) {
    // With idle at 1000 and the peak at 4000, 2500 rpm gives f = 0.5 and 85 % of the peak torque.
    // The max avoids dividing by zero when the two speeds are equal.
    const float f = (rpm - t.idleRpm) / std::max(1.0f, t.peakTorqueRpm - t.idleRpm);
    return t.peakTorque * (0.7f + 0.3f * std::clamp(f, 0.0f, 1.0f));
  }
  const float f = (rpm - t.peakTorqueRpm) / std::max(1.0f, t.maxRpm - t.peakTorqueRpm);
  return t.peakTorque * (1.0f - 0.2f * std::clamp(f, 0.0f, 1.0f));
}

void VehicleController::awake() {
  // Covers a controller whose tuning was never set through setTuning, which leaves rpm_ at 0.
  if (rpm_ <= 0) rpm_ = tuning_.idleRpm;
}

void VehicleController::start() {
  // Wheels given through setWheels are kept; the search runs only when there are none at all.
  if (!steered_ && driven_.empty()) findWheels();
  rpm_ = tuning_.idleRpm;
  createSounds();
}

void VehicleController::createSounds() {
  const VehicleAudioFactory& factory = KitSettings::of(engine()).audioFactory();
  GameObject& self = gameObject();
  // The numbers are volume, loop, and nearest and farthest distance. Skid and wind start at volume
  // 0 because update sets their loudness from the motion.
  engineSound_ = factory.create(self, {"Engine Sound", tuning_.engineClip, 0.6f, true, 3, 80});
  gearSound_ = factory.create(self, {"Gear Sound", tuning_.gearClip, 0.5f, false, 2, 40});
  crashSound_ = factory.create(self, {"Crash Sound", tuning_.crashClip, 1, false, 3, 80});
  skidSound_ = factory.create(self, {"Skid Sound", tuning_.skidClip, 0, true, 2, 50});
  brakeSound_ = factory.create(self, {"Brake Sound", tuning_.brakeClip, 0.4f, true, 2, 40});
  windSound_ = factory.create(self, {"Wind Sound", tuning_.windClip, 0, true, 1, 20});
}

void VehicleController::fixedUpdate() {
  Rigidbody* rb = rigidbody();
  WheelCollider* front = steered_.get();
  const std::vector<WheelCollider*> driven = drivenWheels();
  if (!rb) return;
  readInputs();
  const VehicleTuning& t = tuning_;
  const float dt = time().deltaTime();
  const float v = forwardSpeed();
  const bool stopped = std::abs(v) < kStandstill;

  // Direction: holding the pedal that points the other way at a standstill turns the gearbox round.
  const float towardReverse = gear_ > 0 ? brakeInput_ : throttleInput_;
  // The pedals swap roles with the direction. Pressing both keeps the timer at zero, so that never
  // changes direction.
  const float towardNow = gear_ > 0 ? throttleInput_ : brakeInput_;
  if (towardReverse > kPedal && towardNow <= kPedal && stopped)
    standstillTimer_ += dt;
  else
    standstillTimer_ = 0;
  // With a step of 0.02 s this takes 13 steps below 0.5 m/s. Any step that breaks the condition
  // starts the count again.
  if (standstillTimer_ >= kReverseHold) {
    gear_ = gear_ > 0 ? -1 : 1;
    standstillTimer_ = 0;
    // Ends a running gear shift, so the new direction has drive at once.
    shiftTimer_ = 0;
  }
  // Read after the possible change of direction, so this step already uses the new roles.
  float drive = gear_ > 0 ? throttleInput_ : brakeInput_;
  float brake = gear_ > 0 ? brakeInput_ : throttleInput_;
  // A kinematic body counts as off the pedals, which also selects the coasting brakes below.
  if (rb->isKinematic()) drive = brake = 0;
  braking_ = brake > kPedal;

  // Engine speed follows the road through the gear; the clutch slips below launchRpm.
  const float radius = driven.empty() ? t.wheelRadius : driven.front()->radius();
  // At 10 m/s on a 0.25 m wheel this is 40 rad/s, about 382 rpm. The absolute speed makes it work
  // the same in reverse.
  const float wheelRpm = toRpm(std::abs(v) / std::max(radius, 0.01f));
  const float ratio = gearRatio(gear_) * t.finalDrive;
  const float gearRpm = wheelRpm * ratio;
  // At a standstill, full pedal aims at launchRpm and half pedal midway between idle and that.
  // Once the road turns the engine faster, gearRpm takes over.
  const float target = std::max(gearRpm, t.idleRpm + drive * (t.launchRpm - t.idleRpm));
  // Closes a share of the gap each step, 24 % at 0.02 s. The cap at 1 keeps a long step from
  // overshooting.
  rpm_ += (target - rpm_) * std::min(1.0f, dt * 12);
  rpm_ = std::clamp(rpm_, t.idleRpm, t.maxRpm);

  // Automatic gearbox.
  if (shiftTimer_ > 0) {
    // No further shift is chosen until this runs out.
    shiftTimer_ -= dt;
  } else if (gear_ > 0) {
    const int gears = static_cast<int>(t.gearRatios.size());
    int next = gear_;
    // Both tests use gearRpm, which follows the road directly, not the smoothed rpm_. Shifting up
    // needs the pedal, so coasting does not climb gears. Shifting down also needs the lower gear
    // to stay under 90 % of shiftUpRpm, 4500 for a limit of 5000, or the box could hunt between
    // two gears.
    if (gearRpm > t.shiftUpRpm && gear_ < gears && drive > kPedal)
      next = gear_ + 1;
    else if (gear_ > 1 && gearRpm < t.shiftDownRpm &&
             wheelRpm * gearRatio(gear_ - 1) * t.finalDrive < t.shiftUpRpm * 0.9f)
      next = gear_ - 1;
    if (next != gear_) {
      gear_ = next;
      // Makes shifting() true from here on, so the torque just below is already zero.
      shiftTimer_ = t.shiftTime;
      if (AudioSource* s = gearSound_.get()) s->play();
    }
  }

  // Drive torque at the axle, shared by the driven wheels.
  float torque = shifting() || rpm_ >= t.maxRpm ? 0 : drive * torqueAt(rpm_);
  // With a limit of 20 m/s the fade covers the last 0.8 m/s: at 19.6 half the torque is left, and
  // at 20 none.
  const float limit = gear_ > 0 ? t.maxSpeed : t.maxReverseSpeed;
  // Speed in the direction of the gear. Rolling the other way makes it negative, so the governor
  // does not hold back the drive.
  const float along = gear_ > 0 ? v : -v;
  // The governor fades the drive out over the last 4 % below the limit.
  torque *= std::clamp((limit - along) / (0.04f * limit), 0.0f, 1.0f);
  const float axleTorque =
      torque * gearRatio(gear_) * t.finalDrive * t.efficiency * (gear_ > 0 ? 1.0f : -1.0f);

  // Brakes; off the pedals the engine and the tyres slow it, and a stopped vehicle is held.
  const float totalBrake = brake * t.brakeTorque * 3;
  // With brakeTorque 100 and a front share of 0.4, the total of 300 becomes 120 in front and 90 on
  // each of two rear wheels.
  float frontBrake = totalBrake * t.frontBrakeShare;
  float rearBrake = totalBrake * (1 - t.frontBrakeShare) / 2;
  const bool coasting = drive <= kPedal && brake <= kPedal;
  if (coasting) {
    rearBrake += t.coastTorque;
    // The hold is added per wheel, not split by the front share, and ends as soon as a pedal is
    // pressed.
    if (stopped) {
      frontBrake += t.brakeTorque * kHoldShare;
      rearBrake += t.brakeTorque * kHoldShare;
    }
  }
  if (front) {
    front->motorTorque = 0;
    front->brakeTorque = frontBrake;
  }
  for (WheelCollider* w : driven) {
    // The brake wins when both pedals are pressed. While driving, the driven wheels get no brake
    // torque, so a brake input up to kPedal reaches just the front wheel.
    const bool driving = drive > kPedal && brake <= kPedal;
    w->motorTorque = driving ? axleTorque / static_cast<float>(driven.size()) : 0;
    w->brakeTorque = driving ? 0 : rearBrake;
  }

  // Steering narrows with speed: full lock is what keeps the turn within steerGrip of sideways
  // acceleration (a bicycle model: tan(lock) = wheelbase × a / v²), never below steerAtTopSpeed.
  const float wheelbase = std::max(0.5f, t.frontAxle - t.rearAxle);
  // With a wheelbase of 2 m and steerGrip 5, 10 m/s gives atan(10 / 100), about 5.7 degrees, while
  // 2 m/s gives about 68, which steerAtRest then caps. The floor under v² avoids dividing by zero
  // at rest.
  const float gripLock = glm::degrees(std::atan(wheelbase * t.steerGrip / std::max(v * v, 1e-3f)));
  const float lock = std::clamp(gripLock, t.steerAtTopSpeed, t.steerAtRest);
  // The lock scales the input, so with the input held the wheel also unwinds as the speed rises.
  steer_ = moveTowards(steer_, steerInput_ * lock, t.steerSpeed * dt);
  if (front) front->steerAngle = steer_;

  // The wheels have their torques and angle by now; what follows pushes the body itself, so a
  // kinematic one skips it.
  if (rb->isKinematic()) return;
  // Anti-roll bar across the rear axle: lift the side that is pressed down, press the other.
  if (driven.size() == 2) {
    WheelCollider* left = driven[0];
    WheelCollider* right = driven[1];
    // Positive when the left side is pressed down more. With both wheels grounded the two forces
    // are equal and opposite, adding roll torque but no net lift.
    const float force = (left->compression() - right->compression()) * t.antiRoll;
    const glm::vec3 up = transform().up();
    glm::vec3 p;
    glm::quat q;
    if (left->isGrounded()) {
      left->getWorldPose(p, q);
      rb->addForceAtPosition(up * force, p);
    }
    if (right->isGrounded()) {
      right->getWorldPose(p, q);
      rb->addForceAtPosition(-up * force, p);
    }
  }
  const glm::vec3 velocity = rb->velocity();
  // Velocity times its length grows with the square of the speed: 100 × dragFactor at 10 m/s, 400
  // × at 20.
  rb->addForce(-velocity * glm::length(velocity) * t.dragFactor);
}

void VehicleController::update() {
  const VehicleTuning& t = tuning_;
  const float s = speed();
  if (AudioSource* e = engineSound_.get()) {
    // The pedal that drives in the current direction, so reversing on the brake pedal sounds
    // loaded too.
    const float load = gear_ > 0 ? throttleInput_ : brakeInput_;
    // Pitch runs from 0.7 at idle to 2.0 at maxRpm.
    e->setPitch(0.7f +
                1.3f * std::clamp((rpm_ - t.idleRpm) / std::max(1.0f, t.maxRpm - t.idleRpm), 0.0f, 1.0f));
    e->setVolume(0.35f + 0.65f * load);
    playIf(e, true);
  }
  // Squared, so the wind stays faint at low speed: half of maxSpeed gives 0.15. The loop starts at
  // about 18 % of maxSpeed, where the volume passes 0.02.
  const float windVolume = 0.6f * std::pow(std::clamp(s / std::max(t.maxSpeed, 0.1f), 0.0f, 1.0f), 2.0f);
  if (AudioSource* w = windSound_.get()) {
    w->setVolume(windVolume);
    playIf(w, windVolume > 0.02f);
  }
  // The wheel that skids most sets the volume; wheels off the ground add nothing.
  float skid = 0;
  WheelHit hit;
  if (WheelCollider* f = steered_.get(); f && f->getGroundHit(hit)) skid = std::max(skid, hit.skid);
  for (WheelCollider* w : drivenWheels())
    if (w->getGroundHit(hit)) skid = std::max(skid, hit.skid);
  // Fades out below 5 m/s: a skid of 0.5 at 2 m/s gives 0.2.
  const float skidVolume = skid * std::clamp(s / 5.0f, 0.0f, 1.0f);
  if (AudioSource* k = skidSound_.get()) {
    k->setVolume(skidVolume);
    playIf(k, skidVolume > 0.15f);
  }
  playIf(brakeSound_.get(), braking_ && s > 3);
}

void VehicleController::onCollisionEnter(const Collision& collision) {
  // Only the speed into the surface counts, so scraping along a wall at high speed is a weak
  // impact. The absolute value makes the normal's direction irrelevant.
  const float impact = std::abs(glm::dot(collision.relativeVelocity, collision.normal));
  // Comes before the damage checks, so a crash is heard with damage off as well. A 5 m/s impact
  // plays at 0.5, and 1.5 m/s at the floor of 0.2.
  if (AudioSource* crash = crashSound_.get(); crash && impact >= kCrashHeard) {
    crash->setVolume(std::clamp(impact / 10.0f, 0.2f, 1.0f));
    crash->play();
  }
  // Weak contacts leave before the step is recorded, so they do not use up the one damaging impact
  // a step allows.
  if (!useDamage || impact < minimumCollisionForce) return;
  // Several of the body's colliders may touch in the same step: that is one impact.
  const PhysicsWorld* world = PhysicsWorld::find(engine());
  const std::uint64_t step = world ? world->stepCount() : 0;
  // lastDamageStep_ starts at the largest value, so an impact in step 0 still counts.
  if (step == lastDamageStep_) return;
  lastDamageStep_ = step;
  ++damagingImpacts_;
  // The function and the part list are copied because the callback gets the vehicle and may
  // replace either one during the loop.
  const KitSettings::DeformStep deform = KitSettings::of(engine()).deformStep();
  const std::vector<Handle<GameObject>> parts = deformableParts;
  for (const auto& h : parts)
    if (GameObject* part = h.get()) {
      if (deform)
        deform(*this, *part, collision);
      else
        countPartHit(*part);
    }
}

void VehicleController::countPartHit(GameObject& part) {
  // Hits are stored by position in deformableParts, so reordering that list mixes up the counts. A
  // part not in the list is ignored.
  for (std::size_t i = 0; i < deformableParts.size(); ++i)
    if (deformableParts[i].get() == &part) {
      // Grown on demand; partHits() returns 0 for positions not stored yet.
      if (partHits_.size() < deformableParts.size()) partHits_.resize(deformableParts.size());
      ++partHits_[i];
      return;
    }
}

void VehicleController::describe(FieldList& fields) const {
  fields.add("speed", speed());
  fields.add("kmh", speedKmh());
  fields.add("forwardSpeed", forwardSpeed());
  fields.add("gear", gear_);
  fields.add("rpm", rpm_);
  fields.add("throttle", throttleInput_);
  fields.add("brake", brakeInput_);
  fields.add("steer", steerInput_);
  fields.add("steerAngle", steer_);
  fields.add("useDamage", useDamage);
}

}  // namespace fm
