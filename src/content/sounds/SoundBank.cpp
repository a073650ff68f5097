#include "content/sounds/SoundBank.h"

#include <cmath>
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

namespace fm {

namespace {

constexpr double kTau = 6.283185307179586;

// White noise from a sample index, -1..1: repeatable, so loops built on it repeat exactly.
float noiseAt(std::int64_t i, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ seed * 2246822519u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xffff) / 32767.5f - 1.0f;
}

std::int64_t sampleIndex(double t) {
  return static_cast<std::int64_t>(t * SoundBank::kSampleRate);
}

// Smoothed noise: the average of a few neighbours, a cheap low-pass.
float softNoise(std::int64_t i, std::uint32_t seed, int width, std::int64_t period = 0) {
  float s = 0;
  for (int k = 0; k < width; ++k) {
    std::int64_t j = i - k;
    if (period > 0) j = ((j % period) + period) % period;
    s += noiseAt(j, seed);
  }
  return s / static_cast<float>(width);
}

float engine(double t) {
  // 1 s at 36 firing pulses a second (a whole number per loop, so the loop is seamless).
  constexpr double kFiring = 36;
  const double phase = std::fmod(t * kFiring, 1.0);
  const float pulse = static_cast<float>(std::exp(-phase * 7.0));  // each firing decays fast
  const float body =
      static_cast<float>(0.5 * std::sin(kTau * kFiring * 2 * t) + 0.25 * std::sin(kTau * kFiring * 3 * t));
  const float rumble = softNoise(sampleIndex(t), 3u, 6, SoundBank::kSampleRate);
  return 0.55f * (pulse * (0.6f + 0.4f * body) + 0.25f * rumble * pulse) - 0.1f;
}

float chime(double t, double freq, double start) {
  if (t < start) return 0;
  const double u = t - start;
  return static_cast<float>(std::exp(-u * 9.0) *
                            (std::sin(kTau * freq * u) + 0.3 * std::sin(kTau * freq * 2.01 * u)));
}

float coins(double t) {
  return 0.45f * (chime(t, 1318.5, 0.0) + chime(t, 1760.0, 0.09));
}

float click(double t) {
  const float env = static_cast<float>(std::exp(-t * 90.0));
  return 0.6f * env * static_cast<float>(std::sin(kTau * 1800 * t) * 0.7 + noiseAt(sampleIndex(t), 5u) * 0.3);
}

float splash(double t) {
  const double env = t < 0.04 ? t / 0.04 : std::exp(-(t - 0.04) * 3.2);
  const float hiss = softNoise(sampleIndex(t), 7u, 3);
  const float bubbles = static_cast<float>(std::sin(kTau * (300 + 200 * std::sin(t * 40)) * t) * 0.2);
  return static_cast<float>(0.7 * env) * (hiss + bubbles * static_cast<float>(env));
}

float water(double t) {
  // 2 s loop: slow swells of filtered noise.
  constexpr std::int64_t kPeriod = 2 * SoundBank::kSampleRate;
  const float swell = static_cast<float>(0.55 + 0.45 * std::sin(kTau * t));  // one swell per second
  return 0.35f * swell * softNoise(sampleIndex(t), 9u, 8, kPeriod);
}

float crash(double t) {
  const float thump = static_cast<float>(std::exp(-t * 12.0) * std::sin(kTau * (70 - 30 * t) * t));
  const float rattle = static_cast<float>(std::exp(-t * 5.0)) * noiseAt(sampleIndex(t), 13u);
  return 0.8f * thump + 0.45f * rattle;
}

// A plucked note: a few harmonics under a fast decay.
float pluck(double u, double freq, double decay) {
  if (u < 0) return 0;
  const double env = std::min(1.0, u * 200.0) * std::exp(-u * decay);
  return static_cast<float>(env * (std::sin(kTau * freq * u) + 0.4 * std::sin(kTau * freq * 2 * u) +
                                   0.15 * std::sin(kTau * freq * 3 * u)));
}

double midiToHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// An 8 s loop of 4 bars of 2 s: a bass note per beat and an arpeggio over a chord per bar.
float music(double t, const int (&roots)[4], double beatsPerSecond, int arpeggioStep) {
  const double beat = 1.0 / beatsPerSecond;
  const int bar = static_cast<int>(t / 2.0) % 4;
  const int root = roots[bar];
  // Bass on every beat.
  const double sinceBeat = std::fmod(t, beat);
  float out = 0.35f * pluck(sinceBeat, midiToHz(root - 12), 6.0);
  // Arpeggio: root, third, fifth, octave in steps of a quarter beat.
  const double step = beat / arpeggioStep;
  const int stepIndex = static_cast<int>(t / step);
  static constexpr int kChord[] = {0, 4, 7, 12, 7, 4};
  const int note = root + 12 + kChord[stepIndex % 6];
  out += 0.18f * pluck(std::fmod(t, step), midiToHz(note), 10.0);
  return out;
}

float menuMusic(double t) {
  static constexpr int kRoots[4] = {57, 53, 48, 55};  // A minor, F, C, G
  return music(t, kRoots, 2.0, 2);
}

float levelMusic(double t) {
  static constexpr int kRoots[4] = {50, 50, 55, 57};  // D, D, G, A: brighter and faster
  return music(t, kRoots, 3.0, 4);
}

float cityMusic(double t) {
  static constexpr int kRoots[4] = {52, 57, 50, 55};  // E, A, D, G: a busy street's bounce
  return music(t, kRoots, 2.5, 4);
}

// Tyres scrubbing: noise with a fast flutter.
float skid(double t) {
  return 0.35f * noiseAt(sampleIndex(t), 11) * (0.7f + 0.3f * static_cast<float>(std::sin(kTau * 9 * t)));
}

// A brake's squeal over a little grit.
float brakeSqueal(double t) {
  return 0.2f * static_cast<float>(std::sin(kTau * 2400 * t)) + 0.05f * noiseAt(sampleIndex(t), 12);
}

// Wind past the cab: soft, low noise, seamless over its 1 s.
float wind(double t) {
  return 0.15f * softNoise(sampleIndex(t), 13, 4, SoundBank::kSampleRate);
}

std::shared_ptr<AudioClip> clip(const std::string& name, double seconds, float (*f)(double)) {
  return std::make_shared<AudioClip>(name, SoundBank::kSampleRate, seconds, f);
}

}  // namespace

std::shared_ptr<AudioClip> SoundBank::make(const std::string& name) {
  if (name == "engine") return clip(name, 1.0, engine);
  if (name == "coins") return clip(name, 0.5, coins);
  if (name == "click") return clip(name, 0.06, click);
  if (name == "splash") return clip(name, 1.2, splash);
  if (name == "water") return clip(name, 2.0, water);
  if (name == "crash") return clip(name, 0.8, crash);
  if (name == "menumusic") return clip(name, 8.0, menuMusic);
  if (name == "levelmusic") return clip(name, 8.0, levelMusic);
  if (name == "citymusic") return clip(name, 8.0, cityMusic);
  if (name == "skid") return clip(name, 1.0, skid);
  if (name == "brake") return clip(name, 1.0, brakeSqueal);
  if (name == "wind") return clip(name, 1.0, wind);
  return nullptr;
}

void SoundBank::registerAll(AudioSystem& audio) {
  for (const char* name : {"engine", "coins", "click", "splash", "water", "crash", "menumusic", "levelmusic",
                           "citymusic", "skid", "brake", "wind"})
    audio.registerClip(make(name));
}

}  // namespace fm
