// The audio model: clips by name, mixers by name, the global listener volume and the live sources.
// Headless it is the whole of audio; the window backend reads it each frame and plays it through
// OpenAL. The engine calls update(realDt) at the end of each frame, before the backend presents.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Handle.h"

namespace fm {

class Engine;
class AudioListener;
class AudioSource;

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // --- clips ---
  // Registers a clip under its name, replacing one of the same name. An empty clip (or null) is
  // refused with a warning and null is returned.
  std::shared_ptr<const AudioClip> registerClip(std::shared_ptr<AudioClip> clip);
  // The clip, or null with a warning naming it.
  std::shared_ptr<const AudioClip> findClip(std::string_view name) const;
  bool hasClip(std::string_view name) const;

  // --- mixers ---
  // A new mixer with its "Master" group; a name already used returns that mixer.
  AudioMixer& createMixer(std::string name);
  // The mixer, or null with a warning naming it.
  AudioMixer* findMixer(std::string_view name) const;

  // --- listener ---
  // The global volume of everything heard, 0..1 (clamped). Default 1.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume);
  // The first active, enabled listener; null when none.
  AudioListener* listener() const;

  // --- sources ---
  // Every live source, in creation order, playing or not.
  std::vector<AudioSource*> sources() const;
  // Advances every playing source by `realSeconds` of unscaled time.
  void update(double realSeconds);

  // Internal: kept up by AudioSource and AudioListener.
  void registerSource(AudioSource& source);
  void unregisterSource(AudioSource& source);
  void registerListener(AudioListener& listener);
  void unregisterListener(AudioListener& listener);

 private:
  Engine& engine_;
  std::vector<std::shared_ptr<AudioClip>> clips_;
  std::vector<std::unique_ptr<AudioMixer>> mixers_;
  std::vector<Handle<AudioSource>> sources_;
  std::vector<Handle<AudioListener>> listeners_;
  float listenerVolume_ = 1;
};

}  // namespace fm
