// Drives the city rickshaw toward the current objective as a driver who knows the city would: the
// waiting passenger while constants::pickinstantiated, the drop zone while
// constants::dropinstantiated. It follows the streets in the left lane (CityRoutes), turns round
// where the route starts behind it, slows for corners, stops behind traffic and for pedestrians in
// its way, and parks at the kerb in the zone until the meter has filled. When the way left to go
// has not shrunk for a while (jammed against a wall or a car after a crash), it backs off with
// the wheels turned so the nose swings toward the way on, plans again from where it stands and
// tries once more.
//
// It sits, disabled, on the city vehicle and takes over the vehicle controller's inputs while
// enabled; the script hooks switch it, as they do the offroad one.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class CityAutopilot : public Component {
 public:
  float cruiseSpeed = 11;      // m/s on a straight street
  float cornerSpeed = 5;       // m/s through a junction's turn
  float stopDeceleration = 3;  // m/s², planned
  float arrivalRadius = 1.2f;  // metres from the parking spot
  // Metres ahead that traffic and pedestrians are watched for, and how wide the way is.
  float lookAhead = 16;
  float corridor = 2.3f;
  // Seconds without getting at least a metre closer before it backs off, and for how long it
  // backs off (longer, and turning the other way, on each try in a row).
  float stuckAfter = 6;
  float backOffTime = 1.6f;

  float odometer() const { return odometer_; }
  // Seconds spent held by traffic or pedestrians since enabled.
  float waited() const { return waited_; }
  // How often it has backed off since enabled.
  int backoffs() const { return backoffs_; }

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void describe(FieldList& fields) const override;

 private:
  GameObject* objective() const;
  void resetProgress();
  void drive(float throttle, float brake, float steer);
  void plan(const glm::vec2& from, float heading, const glm::vec2& goal);
  // Metres to the nearest obstacle in the way, or a large number.
  float obstacleAhead(const glm::vec2& here, const glm::vec2& forward) const;
  // The traffic cars, found once: the city's traffic is built with its scene and only leaves it.
  const std::vector<Handle<GameObject>>& trafficCars() const;

  Handle<GameObject> planned_;
  mutable std::vector<Handle<GameObject>> cars_;
  mutable bool carsFound_ = false;
  glm::vec2 plannedGoal_{0};
  std::vector<glm::vec2> route_;
  std::size_t next_ = 0;
  glm::vec3 lastPosition_{0};
  float odometer_ = 0;
  float waited_ = 0;
  float stuck_ = 0;
  // Progress watch: the least way left to go since the last step closer, seconds since then.
  float bestRemaining_ = 1e9f;
  float sinceCloser_ = 0;
  // Backing off: seconds left, the steering held, and tries since the last real progress.
  float backingOff_ = 0;
  float backOffSteer_ = 0;
  int triesInARow_ = 0;
  float remainingAtBackoff_ = 1e9f;
  int backoffs_ = 0;
  bool havePosition_ = false;
};

}  // namespace fm
