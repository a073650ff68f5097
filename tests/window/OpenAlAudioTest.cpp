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

#include "content/sounds/SoundLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/kit/KitSettings.h"
#include "platform/kit/VehicleBuilder.h"
#include "platform/kit/VehicleController.h"
#include "platform/kit/VehicleTuning.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/KitHooks.h"

namespace fm::test {
namespace {

namespace fs = std::filesystem;

// The samples of a wave file that OpenAL's wave writer makes (16-bit PCM or 32-bit float), its
// channels averaged; empty when the file is not one. `rate` gets its sample rate.
std::vector<double> waveSamples(const fs::path& file, int* rate = nullptr) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0) return {};
  std::uint16_t format = 0, bits = 0, channels = 1;
  std::uint32_t frequency = 0;
  std::size_t pos = 12;
  while (pos + 8 <= data.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, &data[pos + 4], 4);
    const std::string id(&data[pos], 4);
    const std::size_t body = pos + 8;
    if (id == "fmt " && body + 16 <= data.size()) {
      std::memcpy(&format, &data[body], 2);
      std::memcpy(&channels, &data[body + 2], 2);
      std::memcpy(&frequency, &data[body + 4], 4);
      std::memcpy(&bits, &data[body + 14], 2);
      if (format == 0xFFFE && body + 26 <= data.size())
        std::memcpy(&format, &data[body + 24], 2);  // extensible
    } else if (id == "data") {
      // The writer may leave the size unset until it closes: read to the end.
      const std::size_t end = size == 0 || body + size > data.size() ? data.size() : body + size;
      const std::size_t width = format == 1 && bits == 16 ? 2 : format == 3 && bits == 32 ? 4 : 0;
      if (!width || channels == 0) return {};
      if (rate) *rate = static_cast<int>(frequency);
      std::vector<double> out;
      for (std::size_t i = body; i + width * channels <= end; i += width * channels) {
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
          if (width == 2) {
            std::int16_t v;
            std::memcpy(&v, &data[i + 2 * c], 2);
            sum += v / 32768.0;
          } else {
            float v;
            std::memcpy(&v, &data[i + 4 * c], 4);
            sum += v;
          }
        }
        out.push_back(sum / channels);
      }
      return out;
    }
    pos = body + size + (size & 1);
  }
  return {};
}

// Root-mean-square level of a wave file's samples, 0..1; -1 when it is not a wave file.
double waveLevel(const fs::path& file) {
  int rate = 0;
  const std::vector<double> s = waveSamples(file, &rate);
  if (rate == 0) return -1;
  double sum = 0;
  for (double v : s) sum += v * v;
  return s.empty() ? 0.0 : std::sqrt(sum / s.size());
}

// The mean frequency of a recording, Hz: the level of its slope over its level, which scales
// exactly with the playback rate of the same sound, whatever its volume.
double meanFrequency(const fs::path& file) {
  int rate = 0;
  const std::vector<double> s = waveSamples(file, &rate);
  double level = 0, slope = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    level += s[i] * s[i];
    slope += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  }
  return level > 0 ? rate / 6.283185307179586 * std::sqrt(slope / level) : 0.0;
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
    SoundLibrary::of(*engine_);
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

// The rickshaw heard through the wave output: at idle, then driving at full throttle, where the
// kit plays its engine loop faster with the revs. The listener rides on the rickshaw.
TEST_F(OpenAlAudioTest, TheEnginesPitchRisesWithSpeed) {
  installKitHooks(KitSettings::of(*engine_));
  GameObject* ground = engine_->createObject("Ground");
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<BoxCollider>()->setSize({400, 1, 800});
  VehicleTuning tuning = VehicleTuning::autoRickshaw();
  tuning.engineClip = "engine";
  GameObject* rickshaw = VehicleBuilder::build(*engine_, tuning, {0, 0.3f, -300});
  engine_->createObject("listener", rickshaw)->addComponent<AudioListener>();
  auto* car = rickshaw->getComponent<VehicleController>();
  car->useKitControls = false;
  auto engineSound = [&]() -> AudioSource* {
    for (AudioSource* s : engine_->audio().sources())
      if (s->clip() && s->clip()->name() == "engine") return s;
    return nullptr;
  };
  for (int i = 0; i < 60; ++i) engine_->runFrame(1.0 / 60);  // settle on the wheels
  ASSERT_NE(engineSound(), nullptr);
  const float idlePitch = engineSound()->pitch();
  ASSERT_GT(record(0.6), 0.01);
  const double idle = meanFrequency(wave_);
  car->setInputs(1, 0, 0);
  for (int i = 0; i < 240; ++i) engine_->runFrame(1.0 / 60);
  const float drivingSpeed = car->speed();
  ASSERT_GT(record(0.6), 0.01);
  const double driving = meanFrequency(wave_);
  const float drivingPitch = engineSound()->pitch();
  EXPECT_GT(drivingSpeed, 5.0f);
  EXPECT_GT(drivingPitch, idlePitch * 1.3f);
  // What is heard follows the pitch: about twice as high here (11 m/s against idle).
  EXPECT_GT(driving, idle * 1.3) << "idle " << idle << " Hz at pitch " << idlePitch << ", driving " << driving
                                 << " Hz at pitch " << drivingPitch << " and " << drivingSpeed << " m/s";
  EXPECT_NEAR(driving / idle, drivingPitch / idlePitch, 0.25 * drivingPitch / idlePitch);
}

}  // namespace
}  // namespace fm::test
