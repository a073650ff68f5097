// Drives the vehicle toward the current objective as a player who knows the way would: the
// waiting passenger's pickup zone while constants::pickinstantiated, the drop zone while
// constants::dropinstantiated; it stops in the zone and waits there for the meter. It steers
// straight at the objective (the offroad levels keep their straight legs clear of hazards), eases
// off in sharp turns and brakes so as to stop in the middle of the zone.
//
// It sits, disabled, on the vehicle of a gameplay scene and takes over the vehicle controller's
// inputs while enabled; the script hooks switch it.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class OffroadAutopilot : public Component {
 public:
  // Cruising speed on open ground, m/s (the offroad rickshaw's governor holds 15).
  float cruiseSpeed = 13;
  // Speed through turns sharper than 45 degrees, m/s.
  float turnSpeed = 6;
  // Planned deceleration when stopping, m/s².
  float stopDeceleration = 2.5f;
  // Closer than this to the objective's centre it stops and waits, metres.
  float arrivalRadius = 1.5f;

  // Metres driven since the autopilot was enabled.
  float odometer() const { return odometer_; }

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void describe(FieldList& fields) const override;

 private:
  GameObject* objective() const;
  void drive(float throttle, float brake, float steer);

  glm::vec3 lastPosition_{0};
  float odometer_ = 0;
  bool havePosition_ = false;
};

}  // namespace fm
