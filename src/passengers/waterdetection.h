// Fails the mission when a wheel of the player's vehicle stands on or drives into water (anything
// tagged "Water"): one second of game time later the HUD hides and the level-fail overlay opens,
// even if the wheel has left the water by then.
//
// Two ways in: each frame the wheel collider on this object is asked what it stands on, and a
// trigger collider on this object (the wheel's sensor) reports entering a volume. The failure
// happens once per mission however many frames or wheels see water: each wheel schedules one
// LevelFail, and LevelFail claims the level's end from the offroad director, so a fail or clear
// that got there first (the mission controller's own water check on the chassis) wins.
//
// The city has no offroad director: there a wheel in water only writes its diagnosis lines, and the
// mission controller's water check on the chassis is the city's one way to fail in water.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

namespace fm {

class waterdetection : public Component {
 public:
  WheelHit hit;  // what the wheel stood on at the last ground check

  static constexpr float kFailDelay = 1;  // s of game time from detection to the fail

  // Hides the HUD and opens the level-fail overlay, unless the level has already ended.
  void LevelFail();

  void update() override;
  void onTriggerEnter(Collider& other) override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 private:
  void waterFound();
  bool scheduled_ = false;
  bool reportedNoWheel_ = false;
};

}  // namespace fm
