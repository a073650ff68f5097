// What the play-script runner and the autopilot run need from the game beyond the engine: the
// vehicle and the autopilot. It lives here, below both, so that the application asks for it and the
// content provides it without either including the other: the content registers an implementation
// as an engine service; until then these commands fail with a clear error.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Engine.h"

namespace fm {

class ScriptHooks : public Service {
 public:
  // Puts the vehicle at the x and z of `target`, on the ground, at rest.
  virtual bool teleport(const GameObject& target, std::string& error) = 0;
  virtual bool autopilot(bool on, std::string& error) = 0;
  // `vehicle.FIELD` paths; false with `error` set for an unknown field.
  virtual bool vehicleValue(const std::string& field, nlohmann::json& value, std::string& error) = 0;
};

}  // namespace fm
