// A sound: mono samples at a sample rate, named so that components and scripts find it
// (AudioSystem::registerClip / findClip). Content loads its clips from the audio files under
// assets/audio/ (AudioFile): the length is known at once and the samples are decoded on the first
// request, so that a headless run that never plays a long clip never pays for it. Tests build clips
// from ready samples or a generator.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fm {

class AudioClip {
 public:
  // Sample at `seconds` from the start, -1..1.
  using Generator = std::function<float(double seconds)>;

  // A clip of these samples (-1..1). A sample rate below 1 makes an empty clip.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  // A clip of `lengthSeconds` whose samples `generator` produces.
  AudioClip(std::string name, int sampleRate, double lengthSeconds, Generator generator);
  // A clip of `sampleCount` samples that `decode` delivers on the first request; what it delivers is
  // cut or padded with silence to that count (a file that breaks off plays silence to its end).
  using Decoder = std::function<std::vector<float>()>;
  AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Decoder decode);

  const std::string& name() const { return name_; }
  // Samples per second. Usually 22050 or 44100.
  int sampleRate() const { return sampleRate_; }
  std::size_t sampleCount() const { return sampleCount_; }
  // Seconds at pitch 1.
  double length() const { return sampleRate_ > 0 ? static_cast<double>(sampleCount_) / sampleRate_ : 0.0; }
  bool empty() const { return sampleCount_ == 0; }
  // Mono, -1..1; a generator or decoder clip is rendered (and its values clamped) on the first call.
  const std::vector<float>& samples() const;

 private:
  std::string name_;
  int sampleRate_ = 0;
  std::size_t sampleCount_ = 0;
  mutable std::vector<float> samples_;
  mutable Generator generator_;  // cleared once rendered
  mutable Decoder decoder_;      // cleared once decoded
};

}  // namespace fm
