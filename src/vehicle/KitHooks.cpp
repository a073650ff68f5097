/*
 * Supplies the vehicle kit with three callbacks and registers them in its settings. The button and
 * damage callbacks pass their result on through the shared constants, while the audio one changes
 * only the source it is given.
 */
#include "vehicle/KitHooks.h"

#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/VehicleAudioFactory.h"
#include "platform/kit/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/Log.h"
#include "state/constants.h"

namespace fm {

namespace {

// Health lost per second of impact and per deformable part.
constexpr float kDamageRate = 20;

void reverseWhileBrakeHeld(KitButton& button, bool pressed) {
  if (button.gameObject().name().find("Brake") != std::string::npos) constants::reverse = pressed;
}

// The part and the collision are ignored, so each call costs the same however hard the hit: 0.4 at
// a step of 0.02 s.
void damagePart(VehicleController& vehicle, GameObject&, const Collision&) {
  constants::damage -= kDamageRate * vehicle.engine().time().deltaTime();
}

void routeThroughVehicleSounds(AudioSource& source, const VehicleSoundRequest& request) {
  Engine& engine = source.engine();
  AudioMixer* mixer = engine.audio().findMixer("Sound");
  // A missing mixer gives an empty list, so it shares the warning below with a missing group.
  const std::vector<AudioMixerGroup*> groups =
      mixer ? mixer->findMatchingGroups("VehicleSounds") : std::vector<AudioMixerGroup*>{};
  if (groups.empty()) {
    engine.log().warning("KIT: no mixer \"Sound\" with a group \"VehicleSounds\"; '" + request.name +
                         "' plays without the sound level");
    return;
  }
  source.setOutputAudioMixerGroup(groups.front());
}

}  // namespace

void installKitHooks(KitSettings& kit) {
  // A deform step that is already set stays, whichever function it is.
  if (!kit.deformStep()) kit.setDeformStep(&damagePart);
  VehicleAudioFactory& factory = kit.audioFactory();
  if (factory.stepCount() == 0) factory.addStep(&routeThroughVehicleSounds);
  // Other button hooks may be registered too, so this one is recognised by its function pointer.
  // The search stays last because a match leaves the whole function.
  for (const auto& hook : kit.buttonHooks())
    if (const auto* target = hook.target<void (*)(KitButton&, bool)>();
        target && *target == &reverseWhileBrakeHeld)
      return;
  kit.addButtonHook(&reverseWhileBrakeHeld);
}

}  // namespace fm
