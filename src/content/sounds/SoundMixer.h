// The game's one audio mixer, "Sound": the group "VehicleSounds" carries the vehicle sounds and the
// sound-effects level as the exposed parameter "vSound" (dB, 0 at full level, as the sound slider
// starts); "Music" carries the music. It lives as long as the engine's audio, across scenes.
#pragma once

namespace fm {

class AudioMixer;
class AudioSystem;

// The mixer, created with its groups and parameter on first use.
AudioMixer& soundMixer(AudioSystem& audio);

}  // namespace fm
