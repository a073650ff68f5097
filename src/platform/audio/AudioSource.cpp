/*
 * Tracks the playback state of a scene object's sound without producing any audio. Component
 * callbacks register it with AudioSystem, start it and stop it; advance then moves time_ on until
 * the clip ends or wraps. The state is playing_ plus paused_, where paused_ counts only while
 * playing_ is set, and stop() resets both along with time_.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// NaN reads as the low end, so a bad number silences rather than blasts.
float clampValue(float v, float lo, float hi) {
  return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

}  // namespace

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again must not interrupt it.
  if (clip == clip_) return;
  stop();
  clip_ = std::move(clip);
  // A new clip earns its own warning if it turns out empty.
  warnedNoClip_ = false;
}

void AudioSource::setVolume(float v) {
  volume_ = clampValue(v, 0, 1);
}

void AudioSource::setPitch(float p) {
  pitch_ = clampValue(p, 0, 3);
}

void AudioSource::setSpatialBlend(float blend) {
  spatialBlend_ = clampValue(blend, 0, 1);
}

void AudioSource::setMinDistance(float d) {
  minDistance_ = clampValue(d, 0.01f, 1e9f);
  // Raising the minimum pushes the maximum up so that it never falls below: with 1 and 500, a new
  // minimum of 600 makes both 600.
  maxDistance_ = std::max(maxDistance_, minDistance_);
}

void AudioSource::setMaxDistance(float d) {
  maxDistance_ = std::max(clampValue(d, 0.01f, 1e9f), minDistance_);
}

void AudioSource::play() {
  if (!clip_ || clip_->empty()) {
    if (!warnedNoClip_)
      engine().log().warning("AUDIO: source on '" + gameObject().name() +
                             "' has no clip to play; set its clip");
    warnedNoClip_ = true;
    return;
  }
  if (!isActiveAndEnabled()) {
    engine().log().warning("AUDIO: source on '" + gameObject().name() +
                           "' cannot play while it is disabled or its object inactive");
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0;
  ++playCount_;
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::pause() {
  if (playing_) paused_ = true;
}

void AudioSource::unPause() {
  paused_ = false;
}

void AudioSource::setTime(double seconds) {
  const double length = clip_ ? clip_->length() : 0.0;
  time_ = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, length);
}

float AudioSource::effectiveGain() const {
  if (mute_) return 0;
  return volume_ * (group_ ? group_->gain() : 1.0f);
}

void AudioSource::advance(double realSeconds) {
  if (!isPlaying() || realSeconds <= 0) return;
  const double length = clip_ ? clip_->length() : 0.0;
  if (length <= 0) {
    stop();
    return;
  }
  // At pitch 0 the source counts as playing but its position stands still.
  time_ += realSeconds * pitch_;
  if (time_ < length) return;
  // fmod keeps the overshoot, even over several rounds: 2.5 s into a 2 s loop goes on at 0.5 s.
  if (loop_)
    time_ = std::fmod(time_, length);
  else
    stop();
}

void AudioSource::awake() {
  engine().audio().registerSource(*this);
  // Activity is tested first because play() logs a warning on an inactive source.
  if (playOnAwake_ && clip_ && isActiveAndEnabled()) play();
}

void AudioSource::onEnable() {
  if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::onDestroy() {
  engine().audio().unregisterSource(*this);
}

void AudioSource::describe(FieldList& fields) const {
  fields.add("playing", isPlaying());
  fields.add("volume", volume_);
  fields.add("pitch", pitch_);
  fields.add("loop", loop_);
  fields.add("time", time_);
  fields.add("clip", clip_ ? clip_->name() : std::string());
}

}  // namespace fm
