// Plays the audio model through OpenAL Soft: one OpenAL source per live AudioSource, one buffer
// per clip. Each frame it follows the model: starts a source when it starts playing (or is played
// again), stops and pauses it with the model, and sets its gain (volume and mixer groups, "vSound"
// included), pitch, loop and, for 3D sources, position and distances. The listener sits on the
// AudioListener (else the main camera) and its gain is the global listener volume.
//
// OpenAL's axes are right-handed: positions and directions cross with z negated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Handle.h"

namespace fm {

class AudioClip;
class AudioSource;
class Engine;
class Log;

class OpenAlAudio {
 public:
  // Opens the default output device. Without one a warning is logged and the game stays silent.
  explicit OpenAlAudio(Log& log);
  ~OpenAlAudio();
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  bool valid() const { return context_ != nullptr; }
  std::string deviceName() const { return deviceName_; }
  void update(Engine& engine);
  // Sources now sounding (for tests and the stats line).
  int playingVoices() const;

 private:
  struct Voice {
    Handle<AudioSource> source;
    unsigned int id = 0;
    const AudioClip* clip = nullptr;
    std::uint64_t playCount = 0;
    bool started = false;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> owner;
    unsigned int id = 0;
  };
  unsigned int buffer(const std::shared_ptr<const AudioClip>& clip);
  void updateListener(Engine& engine);

  Log& log_;
  void* device_ = nullptr;
  void* context_ = nullptr;
  std::string deviceName_;
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace fm
