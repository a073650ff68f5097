// A sound player on a scene object: a clip, its volume, pitch and loop flag, 3D distances and blend,
// and the mixer group it is routed to.
//
// Playback position advances in real (unscaled) seconds, times the pitch, when AudioSystem::update
// runs at the end of each frame, headless too; a non-looping source stops by itself once its clip
// has played out, even at time scale 0. Disabling the source or deactivating its object stops it;
// with playOnAwake it starts when created on an active object and whenever it becomes active again.
//
// What a backend reads each frame: isPlaying, time (to seek), playCount (changes on every play(), so
// a restart of a source that was already playing is seen), clip samples, effectiveGain (volume and
// mixer; the backend applies the listener volume as the listener's own gain), pitch, loop,
// spatialBlend, the distances and the object's world position.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace fm {

class AudioMixerGroup;

class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Changing the clip stops the source.
  void setClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1
  // Playback speed and pitch factor, clamped to 0..3. Usually 1.
  float pitch() const { return pitch_; }
  void setPitch(float p);
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }
  bool mute() const { return mute_; }
  void setMute(bool on) { mute_ = on; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  // 0 = plain 2D (no position, no fall-off), 1 = fully 3D; clamped to 0..1.
  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float blend);
  // 3D fall-off: full volume within minDistance, inverse-distance beyond it, no further fall-off
  // past maxDistance. World units; minDistance at least 0.01, maxDistance at least minDistance.
  float minDistance() const { return minDistance_; }
  void setMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void setMaxDistance(float d);
  AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
  void setOutputAudioMixerGroup(AudioMixerGroup* group) { group_ = group; }

  // Starts the clip from the beginning (again, if it was playing). Without a clip nothing plays and
  // one warning per source is logged.
  void play();
  void stop();
  // Holds the position; unPause (or play, from the start) goes on.
  void pause();
  void unPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip. Setting it is clamped into the clip.
  double time() const { return time_; }
  void setTime(double seconds);
  std::uint64_t playCount() const { return playCount_; }

  // volume × the output group's gain; 0 when muted. The listener volume is not included.
  float effectiveGain() const;

  // Moves the playback position on by `realSeconds` (AudioSystem::update does it).
  void advance(double realSeconds);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 private:
  std::shared_ptr<const AudioClip> clip_;
  AudioMixerGroup* group_ = nullptr;
  double time_ = 0;
  std::uint64_t playCount_ = 0;
  float volume_ = 1;
  float pitch_ = 1;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool playing_ = false;
  bool paused_ = false;
  bool warnedNoClip_ = false;
};

}  // namespace fm
