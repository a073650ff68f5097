// The vehicle kit's one settings object for the whole run: an engine service, so scene loads never
// reset it. It holds the two steering flags, the on-screen buttons' rise and fall rates, the device
// tilt, the registry of the kit's controls, and the two places where the game plugs into the kit:
// hooks on the buttons' touch-down and release, and the per-part damage step.
//
// Steering source, first that applies: tilt steering (the device's sideways tilt × tiltSensitivity),
// the on-screen wheel, the "Left" and "Right" buttons (right value minus left value).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace fm {

class KitButton;
class KitSteeringWheel;
class VehicleAudioFactory;
class VehicleController;
struct Collision;

class KitSettings : public Service {
 public:
  // Runs after a kit button's held flag changed on touch-down (pressed true) or release (false).
  // A button that is disabled or hidden while held drops its state without calling it.
  using ButtonHook = std::function<void(KitButton& button, bool pressed)>;
  // Called once for each deformable part of a vehicle on a damaging impact.
  using DeformStep =
      std::function<void(VehicleController& vehicle, GameObject& part, const Collision& impact)>;

  // The engine's kit settings, created on the first call.
  static KitSettings& of(Engine& engine);

  explicit KitSettings(Engine& engine);
  ~KitSettings() override;

  // --- steering flags ---
  bool tiltSteering() const { return tiltSteering_; }
  void setTiltSteering(bool on) { tiltSteering_ = on; }
  bool steeringWheel() const { return steeringWheel_; }
  void setSteeringWheel(bool on) { steeringWheel_ = on; }

  // --- rates ---
  // How fast a held button's value rises toward 1 and a released one's falls to 0, per second.
  float buttonSensitivity = 5;
  float buttonGravity = 5;
  // Sideways tilt (-1..1) × this is the steering input, clamped to -1..1.
  float tiltSensitivity = 2;

  // The device's sideways tilt, -1 (left side down) .. 1; set by the backend from the accelerometer.
  float tilt() const { return tilt_; }
  void setTilt(float sideways);

  // --- controls ---
  // The first live, registered kit button with this object name ("Throttle", "Brake", "Left",
  // "Right"), or null.
  KitButton* button(std::string_view name) const;
  KitSteeringWheel* wheel() const;
  // The steering input -1..1 the flags select (see above).
  float steeringInput() const;

  // --- hooks ---
  void addButtonHook(ButtonHook hook);
  void clearButtonHooks() { buttonHooks_.clear(); }
  const std::vector<ButtonHook>& buttonHooks() const { return buttonHooks_; }
  // Replaces the per-part damage step (an empty function restores the kit's own, which counts the
  // hits per part and deforms nothing).
  void setDeformStep(DeformStep step) { deformStep_ = std::move(step); }
  const DeformStep& deformStep() const { return deformStep_; }
  // The one factory that creates every vehicle sound.
  VehicleAudioFactory& audioFactory() { return *audioFactory_; }

  // Internal: kept up by the controls.
  void registerButton(KitButton& button);
  void unregisterButton(KitButton& button);
  void registerWheel(KitSteeringWheel& wheel);
  void unregisterWheel(KitSteeringWheel& wheel);

 private:
  std::vector<Handle<KitButton>> buttons_;
  std::vector<Handle<KitSteeringWheel>> wheels_;
  std::vector<ButtonHook> buttonHooks_;
  DeformStep deformStep_;
  std::unique_ptr<VehicleAudioFactory> audioFactory_;
  float tilt_ = 0;
  bool tiltSteering_ = false;
  bool steeringWheel_ = false;
};

}  // namespace fm
