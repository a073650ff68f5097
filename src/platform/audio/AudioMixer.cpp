/*
 * Keeps mixer groups and the decibel parameters exposed on them, and turns those decibels into
 * linear gain. Setting a parameter only stores a clamped number; the gain is worked out anew on
 * each ownGain call, which AudioMixerGroup::gain makes for a group and its ancestors. No method
 * here removes a group, so pointers handed out stay good as long as the mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/services/Log.h"

namespace fm {

AudioMixer::AudioMixer(std::string name, Log& log) : name_(std::move(name)), log_(log) {
  // Goes in first because master() returns the front entry and addGroup falls back on it.
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, "Master", nullptr));
}

AudioMixerGroup& AudioMixer::addGroup(std::string name, AudioMixerGroup* parent) {
  // The requested parent is ignored here: a name already taken keeps its place in the tree.
  if (AudioMixerGroup* existing = findGroup(name)) return *existing;
  if (parent && &parent->mixer() != this) {
    log_.warning("AUDIO: mixer '" + name_ + "': group '" + name +
                 "' was given a parent of another mixer; put under Master");
    parent = nullptr;
  }
  groups_.push_back(std::make_unique<AudioMixerGroup>(*this, std::move(name), parent ? parent : &master()));
  return *groups_.back();
}

AudioMixerGroup* AudioMixer::findGroup(std::string_view name) const {
  for (const auto& g : groups_)
    if (g->name() == name) return g.get();
  return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::findMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> out;
  for (const auto& g : groups_)
    if (g->path().find(subPath) != std::string::npos) out.push_back(g.get());
  return out;
}

void AudioMixer::exposeParameter(std::string name, AudioMixerGroup& group, float initialDb) {
  // Caught first because std::clamp would let NaN through.
  if (std::isnan(initialDb)) initialDb = 0;
  parameters_[std::move(name)] = {&group, std::clamp(initialDb, kMinDb, kMaxDb)};
}

bool AudioMixer::setFloat(std::string_view name, float db) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    log_.warning("AUDIO: mixer '" + name_ + "' has no exposed parameter '" + std::string(name) + "'");
    return false;
  }
  if (std::isnan(db)) {
    log_.warning("AUDIO: mixer '" + name_ + "' refused a value for '" + std::string(name) +
                 "' that is not a number");
    return false;
  }
  it->second.db = std::clamp(db, kMinDb, kMaxDb);
  return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view name) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    log_.warning("AUDIO: mixer '" + name_ + "' has no exposed parameter '" + std::string(name) + "'");
    return std::nullopt;
  }
  return it->second.db;
}

// Multiplying gains equals adding decibels: -6 and -6 dB give about 0.5 * 0.5 = 0.25. With nothing
// exposed the result stays 1.
float AudioMixer::ownGain(const AudioMixerGroup& group) const {
  float g = 1;
  for (const auto& [name, p] : parameters_)
    if (p.group == &group) g *= dbToGain(p.db);
  return g;
}

float AudioMixer::dbToGain(float db) {
  // The bottom of the fader is silence, as on a mixing desk; just above it the gain is 1e-4.
  if (!(db > kMinDb)) return 0;
  // -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10.
  return std::pow(10.0f, db / 20.0f);
}

}  // namespace fm
