// What a person hears, through OpenAL Soft's wave-file output: a played sound is heard, the global
// listener volume silences everything, the mixer's "vSound" at -80 dB silences its group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "content/sounds/SoundBank.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleTuning.h"
#include "vehicle/KitHooks.h"

namespace fm::test {
namespace {

namespace fs = std::filesystem;

// Root-mean-square level of a wave file's samples, 0..1; -1 when the file is not a wave file
// that OpenAL's wave writer makes (16-bit PCM or 32-bit float).
double waveLevel(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0) return -1;
  std::uint16_t format = 0, bits = 0;
  std::size_t pos = 12;
  while (pos + 8 <= data.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, &data[pos + 4], 4);
    const std::string id(&data[pos], 4);
    const std::size_t body = pos + 8;
    if (id == "fmt " && body + 16 <= data.size()) {
      std::memcpy(&format, &data[body], 2);
      std::memcpy(&bits, &data[body + 14], 2);
      if (format == 0xFFFE && body + 26 <= data.size())
        std::memcpy(&format, &data[body + 24], 2);  // extensible
    } else if (id == "data") {
      // The writer may leave the size unset until it closes: read to the end.
      const std::size_t end = size == 0 || body + size > data.size() ? data.size() : body + size;
      double sum = 0;
      std::size_t n = 0;
      if (format == 1 && bits == 16) {
        for (std::size_t i = body; i + 2 <= end; i += 2, ++n) {
          std::int16_t s;
          std::memcpy(&s, &data[i], 2);
          sum += (s / 32768.0) * (s / 32768.0);
        }
      } else if (format == 3 && bits == 32) {
        for (std::size_t i = body; i + 4 <= end; i += 4, ++n) {
          float s;
          std::memcpy(&s, &data[i], 4);
          sum += double(s) * s;
        }
      } else {
        return -1;
      }
      return n ? std::sqrt(sum / n) : 0.0;
    }
    pos = body + size + (size & 1);
  }
  return -1;
}

class OpenAlAudioTest : public ::testing::Test {
 public:
  // OpenAL Soft reads its configuration once per process: one wave file for every test, written
  // anew each time a device opens.
  static void SetUpTestSuite() {
    const std::string stem = (fs::temp_directory_path() / ("fm-audio-" + std::to_string(getpid()))).string();
    wave_ = stem + ".wav";
    conf_ = stem + ".conf";
    std::ofstream(conf_) << "[general]\nchannels=stereo\nfrequency=22050\n[wave]\nfile=" << wave_.string()
                         << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove(wave_, ec);
    fs::remove(conf_, ec);
  }

 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    engine_->audio().registerClip(SoundBank::make("engine"));
    mixer_ = &engine_->audio().createMixer("Sound");
    vehicleGroup_ = &mixer_->addGroup("VehicleSounds");
    mixer_->exposeParameter("vSound", *vehicleGroup_, 0);
  }
  void TearDown() override { engine_.reset(); }
  AudioSource* source(AudioMixerGroup* group = nullptr) {
    GameObject* o = engine_->createObject("engine");
    auto* s = o->addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    s->setClip(engine_->audio().findClip("engine"));
    s->setLoop(true);
    s->setOutputAudioMixerGroup(group);
    return s;
  }
  // Plays for `seconds` of real time through the wave device and returns the recorded level.
  double record(double seconds) {
    {
      OpenAlAudio audio(engine_->log());
      EXPECT_TRUE(audio.valid()) << "the wave output did not open";
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end) {
        engine_->runFrame(1.0 / 60);
        audio.update(*engine_);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    }  // closing the device finishes the file
    return waveLevel(wave_);
  }

  static inline fs::path wave_, conf_;
  std::unique_ptr<Engine> engine_;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* vehicleGroup_ = nullptr;
};

constexpr double kSilence = 1e-4;  // RMS; the engine loop plays at about 0.1

TEST_F(OpenAlAudioTest, APlayedSoundIsHeard) {
  source()->play();
  EXPECT_GT(record(0.5), 0.01);
}

TEST_F(OpenAlAudioTest, NothingPlayingIsSilence) {
  source();
  const double level = record(0.3);
  EXPECT_GE(level, 0);
  EXPECT_LT(level, kSilence);
}

TEST_F(OpenAlAudioTest, ListenerVolumeZeroSilencesEverything) {
  source()->play();
  source(vehicleGroup_)->play();
  engine_->audio().setListenerVolume(0);
  const double level = record(0.5);
  EXPECT_GE(level, 0);
  EXPECT_LT(level, kSilence);
}

TEST_F(OpenAlAudioTest, GroupAtMinus80DecibelsIsSilentAtZeroHeard) {
  AudioSource* s = source(vehicleGroup_);
  s->play();
  mixer_->setFloat("vSound", -80);
  const double silent = record(0.4);
  EXPECT_GE(silent, 0);
  EXPECT_LT(silent, kSilence);
  mixer_->setFloat("vSound", 0);
  s->play();
  EXPECT_GT(record(0.4), 0.01);
}

TEST_F(OpenAlAudioTest, VSoundAtMinus80SilencesTheRickshawsEngineAndZeroDoesNot) {
  installKitHooks(KitSettings::of(*engine_));
  engine_->audio().registerClip(SoundBank::make("crash"));
  engine_->createObject("listener")->addComponent<AudioListener>();
  VehicleTuning tuning = VehicleTuning::autoRickshaw();
  tuning.engineClip = "engine";
  VehicleBuilder::build(*engine_, tuning, {0, 0, 2});
  mixer_->setFloat("vSound", -80);
  const double silent = record(0.4);
  EXPECT_GE(silent, 0);
  EXPECT_LT(silent, kSilence);
  mixer_->setFloat("vSound", 0);
  EXPECT_GT(record(0.4), 0.01);
}

TEST_F(OpenAlAudioTest, ThreeDSourceFadesWithDistance) {
  AudioSource* s = source();
  s->setSpatialBlend(1);
  s->setMinDistance(1);
  s->setMaxDistance(500);
  s->play();
  const double near = record(0.4);
  s->transform().setPosition({0, 0, 50});
  s->play();
  const double far = record(0.4);
  EXPECT_GT(near, 0.01);
  EXPECT_LT(far, near * 0.1) << "inverse distance: 50 times as far is a fiftieth";
}

}  // namespace
}  // namespace fm::test
