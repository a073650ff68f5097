// The play-script hooks of both gameplay scenes, as an engine service: `teleport TAG|object.NAME`,
// the `vehicle.` paths and `autopilot on|off`, which switches the city's and the offroad autopilot
// alike. The vehicle is the object tagged "Player". Each scene's registration installs it
// (installGameplayScriptHooks), once per engine.
#pragma once

#include "platform/services/ScriptHooks.h"

namespace fm {

class GameplayScriptHooks : public ScriptHooks {
 public:
  explicit GameplayScriptHooks(Engine& engine) : engine_(engine) {}

  // Puts the vehicle at the x and z of `target`, its origin on the ground under that point, turned
  // as it was, with no velocity.
  bool teleport(const GameObject& target, std::string& error) override;
  // Lets the autopilot drive the vehicle of this and every later scene until turned off.
  bool autopilot(bool on, std::string& error) override;
  bool autopilotOn() const { return autopilotOn_; }
  // "speed" (m/s), "kinematic", "position" (x, y, z), "gear".
  bool vehicleValue(const std::string& field, nlohmann::json& value, std::string& error) override;

 private:
  Engine& engine_;
  bool autopilotOn_ = false;
};

// Adds the hooks to `engine` unless it has script hooks already.
void installGameplayScriptHooks(Engine& engine);

}  // namespace fm
