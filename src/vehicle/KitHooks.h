// The game's additions to the vehicle kit, installed once into its settings (which live for the
// whole run; a second install adds nothing):
//   - a kit button whose object name contains "Brake" (case-sensitive, anywhere in the name) holds
//     constants::reverse true from touch-down to release, for the chase camera's front view; other
//     buttons never touch constants;
//   - the impact damage step: each call, once per deformable part on a damaging impact, lowers
//     constants::damage by 20 x the frame time (the physics step, 0.02 s, inside collision handling:
//     1.2 per impact for three parts); it deforms nothing and does not clamp;
//   - the vehicle audio routing: every source the kit's audio factory makes plays through the
//     first group of the mixer "Sound" that matches "VehicleSounds", so that its exposed "vSound"
//     (dB) governs all vehicle sounds. Without that mixer or group the source plays unrouted and a
//     warning says so.
#pragma once

namespace fm {

class KitSettings;

void installKitHooks(KitSettings& kit);

}  // namespace fm
