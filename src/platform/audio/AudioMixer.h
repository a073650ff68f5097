// An audio mixer resource ("Sound"): a tree of groups under "Master" and exposed float parameters,
// each a volume in decibels on one group ("vSound" on "VehicleSounds"). Created through
// AudioSystem::createMixer and found by name with AudioSystem::findMixer.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

namespace fm {

class Log;

class AudioMixer {
 public:
  // Volumes are held in -80..20 dB; -80 is silence.
  static constexpr float kMinDb = -80;
  static constexpr float kMaxDb = 20;

  AudioMixer(std::string name, Log& log);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return name_; }
  AudioMixerGroup& master() { return *groups_.front(); }
  // A new group under `parent` (default: Master); a name already used returns that group.
  AudioMixerGroup& addGroup(std::string name, AudioMixerGroup* parent = nullptr);
  // The group with this name, or null.
  AudioMixerGroup* findGroup(std::string_view name) const;
  // Groups whose path ("Master/VehicleSounds") contains `subPath`, in creation order.
  std::vector<AudioMixerGroup*> findMatchingGroups(std::string_view subPath) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // Exposes a volume parameter on `group` starting at `initialDb`. Re-exposing moves it.
  void exposeParameter(std::string name, AudioMixerGroup& group, float initialDb = 0);
  // Sets an exposed parameter, clamped to -80..20 dB. False with a warning when there is no such
  // parameter or the value is not a number.
  bool setFloat(std::string_view name, float db);
  // The parameter's value in dB; nullopt with a warning when there is no such parameter.
  std::optional<float> getFloat(std::string_view name) const;
  // Linear gain of the parameters exposed directly on `group` (not its parents).
  float ownGain(const AudioMixerGroup& group) const;

  // 10^(dB/20), with -80 dB and below as exactly 0.
  static float dbToGain(float db);

 private:
  struct Parameter {
    AudioMixerGroup* group;
    float db;
  };
  std::string name_;
  Log& log_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // Master first
  std::map<std::string, Parameter, std::less<>> parameters_;
};

}  // namespace fm
