/*
 * Checks audio playback, mixer gain, the listener and the clip registry by stepping a real Engine
 * and reading back the state that sources and mixers report. The fixture registers silent clips,
 * puts sources on new objects and runs frames of equal length. Positions can therefore be worked
 * out from the frame count and the pitch. Times passed to runUntil count from the engine's start,
 * so the stretches within one test follow on from each other. Refused input is checked through
 * return values and the engine's log.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

constexpr double kFrame = 1.0 / 60;

class AudioTest : public ::testing::Test {
 protected:
  AudioSystem& audio() { return engine.audio(); }

  // A clip of `seconds` of silence at 1000 samples per second.
  std::shared_ptr<const AudioClip> clip(const std::string& name, double seconds) {
    // The sample count is seconds times the rate, cut to a whole number: 0.5 s gives 500 samples.
    // The values don't matter, since the tests look at positions and gains.
    return audio().registerClip(std::make_shared<AudioClip>(
        name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.0f)));
  }
  AudioSource* source(const std::string& name, std::shared_ptr<const AudioClip> c, bool loop = false) {
    AudioSource* s = engine.createObject(name)->addComponent<AudioSource>();
    // Switched off before the clip goes in, so that the test's own play() call starts the source.
    s->setPlayOnAwake(false);
    s->setClip(std::move(c));
    s->setLoop(loop);
    return s;
  }
  // Runs frames until `seconds` of real time have passed since the engine began.
  void runUntil(double seconds) {
    while (engine.time().realtime() + 1e-9 < seconds) engine.runFrame(kFrame);
  }

  Engine engine;
};

TEST_F(AudioTest, OneShotStopsWhenItsClipHasPlayedOutInRealTime) {
  // The coin sound under a result overlay plays at time scale 0.1, and overlays freeze time at 0.
  for (float scale : {1.0f, 0.1f, 0.0f}) {
    SCOPED_TRACE(scale);
    // A new engine for each scale, so the clock, the registered clip and the source start afresh
    // and no pass depends on the one before.
    Engine e;
    e.setTimeScale(scale);
    auto c =
        e.audio().registerClip(std::make_shared<AudioClip>("coins", 1000, std::vector<float>(500, 0.0f)));
    AudioSource* s = e.createObject("coinsfalling")->addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    s->setClip(c);
    s->play();
    for (int i = 0; i < 29; ++i) e.runFrame(kFrame);  // 0.483 s
    EXPECT_TRUE(s->isPlaying());
    // The position follows real time at all three scales, even at 0, where scaled time stands
    // still.
    EXPECT_NEAR(s->time(), 29 * kFrame, 1e-6);
    // Frame 30 lands on 0.5 s, the clip's exact end, where rounding could decide either way. The
    // check waits for frame 31, clearly past it.
    e.runFrame(kFrame);
    e.runFrame(kFrame);  // 0.517 s
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
  }
}

TEST_F(AudioTest, LoopingSourceWrapsAndPitchSetsTheRate) {
  AudioSource* music = source("music", clip("music", 0.5), true);
  AudioSource* fast = source("engine", clip("engine", 0.5));
  fast->setPitch(2);
  music->play();
  fast->play();
  runUntil(0.2);
  // Pitch multiplies the rate: 0.2 s of real time at pitch 2 is 0.4 s of clip.
  EXPECT_NEAR(fast->time(), 0.4, 1e-6);
  runUntil(0.3);
  EXPECT_FALSE(fast->isPlaying());  // 0.5 s of clip in 0.25 s
  runUntil(1.2);
  EXPECT_TRUE(music->isPlaying());
  // After 1.2 s the 0.5 s loop has wrapped twice: 1.2 - 2 * 0.5 = 0.2.
  EXPECT_NEAR(music->time(), 0.2, 1e-6);
  music->stop();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, PlayRestartsAndCountsSoABackendSeesIt) {
  AudioSource* s = source("hitsound", clip("hit", 1));
  s->play();
  runUntil(0.5);
  // Read before the second play(), so the check is for one more start, whatever the count was.
  const auto count = s->playCount();
  s->play();
  // The source is playing before and after this restart, so isPlaying() can't show it; the counter
  // can.
  EXPECT_EQ(s->playCount(), count + 1);
  EXPECT_EQ(s->time(), 0);
  // Paused right after the restart, at position 0. Half a second of real time then passes without
  // moving it, and unPause() goes on from there: 1.0 to 1.25 s gives 0.25.
  s->pause();
  runUntil(1.0);
  EXPECT_TRUE(s->isPaused());
  EXPECT_EQ(s->time(), 0);
  s->unPause();
  runUntil(1.25);
  EXPECT_NEAR(s->time(), 0.25, 1e-6);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, PlayWithoutClipWarnsOnceAndPlaysNothing) {
  AudioSource* s = source("watereffect", nullptr);
  s->play();
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playCount(), 0u);
  // Two play() calls must leave a single warning. Comparing find() with 0 counts only lines that
  // begin with the text.
  int warnings = 0;
  for (const auto& line : engine.log().lines())
    if (line.find("warning: AUDIO: source on 'watereffect' has no clip") == 0) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(AudioTest, DeactivationStopsAndPlayOnAwakeStartsAgain) {
  auto c = clip("menu", 10);
  GameObject* o = engine.createObject("menusound");
  {
    // Outside such a scope addComponent runs the create step at once, when the source has no clip
    // yet. Here that step waits for the closing brace, so play on awake finds both the clip and
    // the loop flag.
    Engine::BuildScope scope(engine);  // as a scene builder: fields are set before the create step
    AudioSource* s = o->addComponent<AudioSource>();
    s->setClip(c);
    s->setLoop(true);
  }
  AudioSource* s = o->getComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  runUntil(1);
  o->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->play();  // refused on an inactive object
  EXPECT_FALSE(s->isPlaying());
  o->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  // Reactivation starts from the beginning; the 1 s played before the deactivation is not resumed.
  EXPECT_EQ(s->time(), 0);
}

TEST_F(AudioTest, MixerDecibelsToGain) {
  AudioMixer& mixer = audio().createMixer("Sound");
  AudioMixerGroup& vehicles = mixer.addGroup("VehicleSounds");
  mixer.exposeParameter("vSound", vehicles);
  AudioSource* s = source("engine", clip("engine", 1));
  s->setVolume(0.5f);
  s->setOutputAudioMixerGroup(&vehicles);

  // Gain is 10^(dB / 20), so -20 dB gives 0.1. Above 20 dB it stays at 10, and from -80 dB down it
  // is 0 instead of the formula's 0.0001. The tolerance scales with the gain, so the two silent
  // cases must match exactly.
  const struct {
    float db, gain;
  } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-60, 0.001f}, {20, 10}, {35, 10}, {-80, 0}, {-200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    ASSERT_TRUE(mixer.setFloat("vSound", c.db));
    EXPECT_NEAR(vehicles.gain(), c.gain, c.gain * 1e-4);
    EXPECT_NEAR(s->effectiveGain(), 0.5f * c.gain, c.gain * 1e-4);
  }
  // Just above the floor it is as good as silent; at the floor exactly silent.
  mixer.setFloat("vSound", -79.9f);
  // The formula gives about 1.012e-4 at -79.9 dB, just under this bound.
  EXPECT_LT(vehicles.gain(), 1.1e-4f);
  EXPECT_EQ(*mixer.getFloat("vSound"), -79.9f);
  mixer.setFloat("vSound", -200);
  // The stored value is clamped too: -200 reads back as the floor, while -79.9 above came back
  // unchanged.
  EXPECT_EQ(*mixer.getFloat("vSound"), AudioMixer::kMinDb);
}

TEST_F(AudioTest, GroupGainMultipliesDownTheTree) {
  AudioMixer& mixer = audio().createMixer("Sound");
  AudioMixerGroup& vehicles = mixer.addGroup("VehicleSounds");
  AudioMixerGroup& music = mixer.addGroup("Music");
  mixer.exposeParameter("master", mixer.master(), -6.0206f);
  mixer.exposeParameter("vSound", vehicles, -6.0206f);
  // The group's own 0.5 times the master's 0.5. Music has no level of its own set, so it shows the
  // master's 0.5 alone.
  EXPECT_NEAR(vehicles.gain(), 0.25f, 1e-5);
  EXPECT_NEAR(music.gain(), 0.5f, 1e-5);
  mixer.setFloat("master", -80);
  EXPECT_EQ(vehicles.gain(), 0);

  EXPECT_EQ(vehicles.path(), "Master/VehicleSounds");
  EXPECT_EQ(mixer.findMatchingGroups("VehicleSounds"), std::vector<AudioMixerGroup*>{&vehicles});
  // Asking for an existing name returns the same mixer, so the groups and levels set above are
  // kept.
  EXPECT_EQ(&audio().createMixer("Sound"), &mixer);
  EXPECT_EQ(audio().findMixer("Sound"), &mixer);
}

TEST_F(AudioTest, BadNamesAndValuesWarnAndChangeNothing) {
  AudioMixer& mixer = audio().createMixer("Sound");
  mixer.exposeParameter("vSound", mixer.addGroup("VehicleSounds"), -10);
  // From here six calls are refused with one line each: two setFloat, getFloat, findMixer,
  // findClip and registerClip. The valid getFloat and hasClip add none, which is why the count
  // below is exactly 6.
  engine.log().mark();
  // Parameter names are case-sensitive.
  EXPECT_FALSE(mixer.setFloat("vsound", 0));
  EXPECT_FALSE(mixer.setFloat("vSound", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(mixer.getFloat("Volume"), std::nullopt);
  EXPECT_EQ(*mixer.getFloat("vSound"), -10);
  EXPECT_EQ(audio().findMixer("Music"), nullptr);
  EXPECT_EQ(audio().findClip("horn"), nullptr);
  EXPECT_EQ(audio().registerClip(std::make_shared<AudioClip>("bad", 0, std::vector<float>{0.1f})), nullptr);
  EXPECT_FALSE(audio().hasClip("bad"));
  EXPECT_EQ(engine.log().linesSinceMark().size(), 6u);
  EXPECT_TRUE(
      engine.log().containsSinceMark("warning: AUDIO: mixer 'Sound' has no exposed parameter 'vsound'"));
  EXPECT_TRUE(engine.log().containsSinceMark("warning: AUDIO: no clip named 'horn'"));
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndKeptApartFromSourceGain) {
  EXPECT_EQ(audio().listenerVolume(), 1);
  // NaN has to end as 0. It equals nothing, not even itself, so a stored NaN would fail the
  // comparison.
  const struct {
    float set, expected;
  } cases[] = {{0, 0}, {0.4f, 0.4f}, {3, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    audio().setListenerVolume(c.set);
    EXPECT_EQ(audio().listenerVolume(), c.expected) << c.set;
  }
  AudioSource* s = source("music", clip("music", 1));
  s->setVolume(0.8f);
  // The last case left the listener volume at 0, yet the source still reports its own 0.8: the
  // listener's volume is not multiplied in here.
  EXPECT_FLOAT_EQ(s->effectiveGain(), 0.8f);
  s->setMute(true);
  EXPECT_EQ(s->effectiveGain(), 0);

  EXPECT_EQ(audio().listener(), nullptr);
  GameObject* camera = engine.createObject("MainCamera");
  AudioListener* l = camera->addComponent<AudioListener>();
  EXPECT_EQ(audio().listener(), l);
  camera->setActive(false);
  EXPECT_EQ(audio().listener(), nullptr);
}

TEST_F(AudioTest, GeneratedClipHasItsLengthAndRendersOnRequest) {
  int calls = 0;
  // 8000 samples per second for 0.25 s make 2000 samples. The counter is captured by reference to
  // show when the function runs and how often.
  auto gen = std::make_shared<AudioClip>("click", 8000, 0.25, [&](double t) {
    ++calls;
    return static_cast<float>(3 * std::sin(t * 2000));  // overdriven: clamped into -1..1
  });
  EXPECT_EQ(gen->sampleCount(), 2000u);
  EXPECT_DOUBLE_EQ(gen->length(), 0.25);
  // Count and length are known without rendering; the function first runs when samples() is
  // called.
  EXPECT_EQ(calls, 0);
  const auto& samples = gen->samples();
  ASSERT_EQ(samples.size(), 2000u);
  EXPECT_EQ(calls, 2000);
  for (float v : samples) ASSERT_LE(std::abs(v), 1.0f);
  // A second request reuses the rendered samples, so the counter stays at 2000.
  gen->samples();
  EXPECT_EQ(calls, 2000);
}

TEST_F(AudioTest, SourcesListHoldsLiveSourcesInCreationOrder) {
  AudioSource* a = source("a", clip("c", 1));
  AudioSource* b = source("b", clip("c", 1));
  AudioSource* c = source("c", clip("c", 1));
  EXPECT_EQ(audio().sources(), (std::vector<AudioSource*>{a, b, c}));
  // Destruction takes effect at the end of a frame, so one has to run before the list is read.
  engine.destroy(&b->gameObject());
  engine.runFrame(kFrame);
  EXPECT_EQ(audio().sources(), (std::vector<AudioSource*>{a, c}));
}

}  // namespace
}  // namespace fm
