#include "platform/audio/AudioFile.h"

#include <fstream>

#include "platform/services/Log.h"

// stb_vorbis is C written to compile as C++ too; its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace fm::AudioFile {

namespace {

// Frames decoded per call: a few thousand keeps the stereo scratch buffer small.
constexpr int kChunkFrames = 4096;

struct Stream {
  stb_vorbis* v = nullptr;
  explicit Stream(const std::vector<unsigned char>& bytes, int& error) {
    error = 0;
    if (!bytes.empty())
      v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  }
  ~Stream() {
    if (v) stb_vorbis_close(v);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
};

std::string openError(int code) {
  return code == VORBIS_unexpected_eof ? "the file ends too soon"
         : code == VORBIS_missing_capture_pattern || code == VORBIS_invalid_first_page
             ? "not an Ogg Vorbis stream"
             : "unreadable Ogg Vorbis data (stb_vorbis error " + std::to_string(code) + ")";
}

// In one read of its size: a byte at a time through a stream iterator costs about 1.5 ms a
// megabyte, a millisecond of the menu's start for the game's 840 KB of sounds.
bool readFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  bytes.clear();
  if (size <= 0) return size == 0;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

}  // namespace

Decoded decodeOgg(const std::vector<unsigned char>& bytes) {
  Decoded out;
  int code = 0;
  Stream s(bytes, code);
  if (!s.v) {
    out.error = bytes.empty() ? "the file is empty" : openError(code);
    return out;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(s.v);
  out.sampleRate = static_cast<int>(info.sample_rate);
  out.channels = info.channels;
  if (info.channels < 1 || info.sample_rate < 1) {
    out.error = "no audio channels";
    return out;
  }
  if (const unsigned int length = stb_vorbis_stream_length_in_samples(s.v); length > 0)
    out.samples.reserve(length);
  std::vector<float> scratch(static_cast<std::size_t>(kChunkFrames) *
                             static_cast<std::size_t>(info.channels));
  const float scale = 1.0f / static_cast<float>(info.channels);
  for (;;) {
    const int frames = stb_vorbis_get_samples_float_interleaved(s.v, info.channels, scratch.data(),
                                                                static_cast<int>(scratch.size()));
    if (frames <= 0) break;
    for (int i = 0; i < frames; ++i) {
      float sum = 0;
      for (int c = 0; c < info.channels; ++c) sum += scratch[static_cast<std::size_t>(i * info.channels + c)];
      out.samples.push_back(sum * scale);
    }
  }
  if (out.samples.empty()) out.error = "no samples could be decoded";
  return out;
}

std::shared_ptr<AudioClip> loadOgg(const std::string& name, const std::filesystem::path& path, Log& log) {
  std::vector<unsigned char> bytes;
  if (!readFile(path, bytes)) {
    log.error("AUDIO: cannot load " + path.string() + " (clip \"" + name +
              "\"): no such file; playing silence");
    return nullptr;
  }
  int code = 0;
  int rate = 0;
  unsigned int length = 0;
  {
    Stream s(bytes, code);
    if (s.v) {
      rate = static_cast<int>(stb_vorbis_get_info(s.v).sample_rate);
      length = stb_vorbis_stream_length_in_samples(s.v);
    }
  }
  if (rate <= 0 || length == 0) {
    const std::string why = bytes.empty() ? "the file is empty" : code ? openError(code) : "no samples in it";
    log.error("AUDIO: cannot load " + path.string() + " (clip \"" + name + "\"): " + why +
              "; playing silence");
    return nullptr;
  }
  // The file is read again when the clip is first played rather than kept: most clips of a run
  // never play, and in the browser the file system already holds the bytes in memory.
  return std::make_shared<AudioClip>(
      name, rate, static_cast<std::size_t>(length), [path, name, &log, length]() {
        std::vector<unsigned char> again;
        Decoded d;
        if (!readFile(path, again) || again.empty())
          d.error = "can no longer be read";
        else
          d = decodeOgg(again);
        if (!d.error.empty() || d.samples.size() < length)
          log.error("AUDIO: " + path.string() + " (clip \"" + name + "\"): " +
                    (d.error.empty() ? "breaks off after " + std::to_string(d.samples.size()) + " of " +
                                           std::to_string(length) + " samples"
                                     : d.error) +
                    "; playing silence for the rest");
        return std::move(d.samples);
      });
}

}  // namespace fm::AudioFile
