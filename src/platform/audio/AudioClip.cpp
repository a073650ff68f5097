/*
 * Fixes a sound's length at construction and, unless the samples are handed over ready, produces
 * them when samples() is first called. That call fills the mutable buffer and clears the callback,
 * so later calls just return the buffer.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace fm {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 0) {
  if (sampleRate_ > 0) samples_ = std::move(samples);
  sampleCount_ = samples_.size();
}

AudioClip::AudioClip(std::string name, int sampleRate, double lengthSeconds, Generator generator)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 0) {
  if (sampleRate_ > 0 && generator && std::isfinite(lengthSeconds) && lengthSeconds > 0) {
    // Half a second at 22050 Hz gives 11025 samples.
    sampleCount_ = static_cast<std::size_t>(std::llround(lengthSeconds * sampleRate_));
    generator_ = std::move(generator);
  }
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Decoder decode)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 0) {
  if (sampleRate_ > 0 && decode && sampleCount > 0) {
    sampleCount_ = sampleCount;
    decoder_ = std::move(decode);
  }
}

const std::vector<float>& AudioClip::samples() const {
  if (decoder_) {
    samples_ = decoder_();
    samples_.resize(sampleCount_, 0.0f);
    // std::clamp would let NaN through, since its comparisons are false, so NaN is caught first.
    for (float& v : samples_) v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    // Cleared last: if the decoder throws, it stays in place and the next call tries again.
    decoder_ = nullptr;
  }
  if (generator_) {
    samples_.resize(sampleCount_);
    const double step = 1.0 / sampleRate_;
    for (std::size_t i = 0; i < sampleCount_; ++i) {
      const float v = generator_(static_cast<double>(i) * step);
      samples_[i] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    }
    generator_ = nullptr;
  }
  return samples_;
}

}  // namespace fm
