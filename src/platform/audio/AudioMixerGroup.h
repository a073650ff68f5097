// A group of an audio mixer ("Master", "VehicleSounds", "Music"): sources routed to it get its
// gain. Owned by its AudioMixer, which lives as long as the AudioSystem.
#pragma once

#include <string>

namespace fm {

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent);

  const std::string& name() const { return name_; }
  // "Master/VehicleSounds".
  std::string path() const;
  AudioMixerGroup* parent() const { return parent_; }
  AudioMixer& mixer() const { return mixer_; }
  // Linear gain of this group: 10^(dB/20) of every parameter exposed on it and on its parents,
  // multiplied; 0 when any of them sits at the -80 dB floor.
  float gain() const;

 private:
  AudioMixer& mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
};

}  // namespace fm
