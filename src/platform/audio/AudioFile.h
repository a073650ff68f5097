// Audio files as clips: Ogg Vorbis, decoded with stb_vorbis (channels mixed down to mono, the
// clips' format). Opening reads the file for its headers and length and keeps nothing of it; the
// file is read again and decoded when a backend first asks for the samples (AudioClip's decoder),
// so a headless run never decodes the music. A file gone by then plays as silence, said in the log.
//
// A missing, unreadable or broken file logs an error naming it ("AUDIO: cannot load ...; playing
// silence") and gives no clip, or silence for the part that cannot be decoded; it never stops the game.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace fm {

class Log;

namespace AudioFile {

struct Decoded {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // mono, -1..1
  std::string error;           // empty when it decoded
};

// The whole of an Ogg Vorbis stream in memory, mixed to mono.
Decoded decodeOgg(const std::vector<unsigned char>& bytes);

// A clip named `name` of the Ogg Vorbis file at `path`, decoded on first use; null (with the error
// logged) when the file is missing or is not a readable Ogg Vorbis stream. `log` must outlive the clip.
std::shared_ptr<AudioClip> loadOgg(const std::string& name, const std::filesystem::path& path, Log& log);

}  // namespace AudioFile
}  // namespace fm
