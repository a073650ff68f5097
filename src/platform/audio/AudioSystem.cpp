/*
 * Holds the shared audio state: clips and mixers looked up by name, and handles to the sources and
 * listeners that components register in awake and drop in onDestroy. update moves the source
 * clocks; no sound is produced here. Handles may go empty when their component is gone, so readers
 * test them before use.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() = default;

std::shared_ptr<const AudioClip> AudioSystem::registerClip(std::shared_ptr<AudioClip> clip) {
  if (!clip) {
    engine_.log().warning("AUDIO: registerClip was given no clip");
    return nullptr;
  }
  if (clip->empty()) {
    engine_.log().warning("AUDIO: clip '" + clip->name() + "' has no samples; not registered");
    return nullptr;
  }
  // Anyone still holding the replaced clip's shared_ptr can go on using it; only lookups see the
  // new one.
  std::erase_if(clips_, [&](const auto& c) { return c->name() == clip->name(); });
  clips_.push_back(clip);
  return clip;
}

std::shared_ptr<const AudioClip> AudioSystem::findClip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->name() == name) return c;
  engine_.log().warning("AUDIO: no clip named '" + std::string(name) + "'");
  return nullptr;
}

// Unlike findClip, a miss logs nothing, so it suits a test before registering.
bool AudioSystem::hasClip(std::string_view name) const {
  return std::any_of(clips_.begin(), clips_.end(), [&](const auto& c) { return c->name() == name; });
}

AudioMixer& AudioSystem::createMixer(std::string name) {
  for (const auto& m : mixers_)
    if (m->name() == name) return *m;
  // Each mixer sits behind a unique_ptr, so references returned earlier survive the vector
  // growing.
  mixers_.push_back(std::make_unique<AudioMixer>(std::move(name), engine_.log()));
  return *mixers_.back();
}

AudioMixer* AudioSystem::findMixer(std::string_view name) const {
  for (const auto& m : mixers_)
    if (m->name() == name) return m.get();
  engine_.log().warning("AUDIO: no mixer named '" + std::string(name) + "'");
  return nullptr;
}

void AudioSystem::setListenerVolume(float volume) {
  // NaN would pass through std::clamp, so the old volume is kept instead.
  if (std::isnan(volume)) {
    engine_.log().warning("AUDIO: listener volume that is not a number refused");
    return;
  }
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

// Listeners are tried in registration order, so when the first is disabled the next usable one
// takes over without any call.
AudioListener* AudioSystem::listener() const {
  for (const auto& h : listeners_)
    if (AudioListener* l = h.get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

std::vector<AudioSource*> AudioSystem::sources() const {
  std::vector<AudioSource*> out;
  out.reserve(sources_.size());
  for (const auto& h : sources_)
    if (AudioSource* s = h.get()) out.push_back(s);
  return out;
}

void AudioSystem::update(double realSeconds) {
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
  for (const auto& h : sources_)
    if (AudioSource* s = h.get()) s->advance(realSeconds);
}

void AudioSystem::registerSource(AudioSource& source) {
  // A source listed twice would be advanced twice per update.
  for (const auto& h : sources_)
    if (h.get() == &source) return;
  sources_.push_back(&source);
}

void AudioSystem::unregisterSource(AudioSource& source) {
  // Sweeps out emptied handles on the way.
  std::erase_if(sources_, [&](const Handle<AudioSource>& h) { return !h || h.get() == &source; });
}

void AudioSystem::registerListener(AudioListener& listener) {
  for (const auto& h : listeners_)
    if (h.get() == &listener) return;
  listeners_.push_back(&listener);
}

void AudioSystem::unregisterListener(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Handle<AudioListener>& h) { return !h || h.get() == &listener; });
}

}  // namespace fm
