#include "platform/render/TierProbe.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/services/SettingsStore.h"

namespace fm {
namespace {

// Frames cost what the machine below says for the tier being drawn.
struct Machine {
  double high, medium, low;
  double at(QualityTier t) const {
    return t == QualityTier::High ? high : t == QualityTier::Medium ? medium : low;
  }
};

TierProbe::Options quick() {
  TierProbe::Options o;
  o.settleFrames = 3;
  o.probeFrames = 10;
  o.watchFrames = 10;
  return o;
}

void run(TierProbe& probe, RenderQuality& q, const Machine& m, int frames, int scene = 0) {
  for (int i = 0; i < frames; ++i) probe.frame(m.at(q.tier()), scene);
}

TEST(TierProbeTest, FirstStartKeepsTheHighestTierThatHoldsTheBudget) {
  struct Case {
    const char* what;
    QualityTier guess;
    Machine machine;
    QualityTier picked;
  };
  const Case cases[] = {
      {"guess holds, no room above", QualityTier::Medium, {20, 12, 8}, QualityTier::Medium},
      {"guess leaves room, the one above holds", QualityTier::Medium, {9, 7, 5}, QualityTier::High},
      {"room at medium, high misses: back to medium", QualityTier::Medium, {19, 9, 6}, QualityTier::Medium},
      {"guess misses, the one below holds", QualityTier::High, {25, 12, 10}, QualityTier::Medium},
      // The menu at 15 ms holds 60 frames a second, a drive at the same tier does not.
      {"within the budget but not with a fifth to spare", QualityTier::Medium, {25, 15, 10}, QualityTier::Low},
      {"everything misses: low", QualityTier::High, {40, 30, 20}, QualityTier::Low},
      {"low leaves room up to high", QualityTier::Low, {6, 4, 3}, QualityTier::High},
  };
  for (const Case& c : cases) {
    Engine engine;
    RenderQuality& q = RenderQuality::of(engine);
    TierProbe probe(q, c.guess, quick());
    EXPECT_EQ(q.storedTier(), c.guess) << c.what;  // drawn (and kept) from the first frame
    EXPECT_EQ(probe.state(), TierProbe::State::Probing);
    run(probe, q, c.machine, 200);
    EXPECT_NE(probe.state(), TierProbe::State::Probing) << c.what;
    EXPECT_EQ(q.storedTier(), c.picked) << c.what << ": " << probe.verdict();
    EXPECT_NE(probe.verdict().find(RenderQuality::name(c.picked)), std::string::npos);
  }
}

TEST(TierProbeTest, AStoredTierIsOnlyWatchedAndStepsDownOnceWhenPlayStaysSlow) {
  Engine engine;
  RenderQuality& q = RenderQuality::of(engine);
  q.setTier(QualityTier::High);
  TierProbe probe(q, QualityTier::Low, quick());
  EXPECT_EQ(probe.state(), TierProbe::State::Watching);
  run(probe, q, {12, 8, 5}, 100);
  EXPECT_EQ(q.storedTier(), QualityTier::High);  // fast frames never step up or down
  // A few slow frames (under half of a window) are not "staying slow".
  for (int i = 0; i < 4; ++i) probe.frame(30, 0);
  run(probe, q, {12, 8, 5}, 20);
  EXPECT_EQ(q.storedTier(), QualityTier::High);
  run(probe, q, {30, 25, 20}, 100);
  EXPECT_EQ(q.storedTier(), QualityTier::Medium);
  EXPECT_TRUE(probe.takeChange());
  EXPECT_FALSE(probe.takeChange());
  EXPECT_EQ(probe.state(), TierProbe::State::Done);
  run(probe, q, {30, 25, 20}, 100);
  EXPECT_EQ(q.storedTier(), QualityTier::Medium);  // once only
}

TEST(TierProbeTest, LoadsAndHitchesAreNotCounted) {
  Engine engine;
  RenderQuality& q = RenderQuality::of(engine);
  TierProbe probe(q, QualityTier::Medium, quick());
  // A scene load every few frames, with a long frame each: nothing is ever measured.
  for (int scene = 0; scene < 40; ++scene) {
    probe.frame(400, scene);
    for (int i = 0; i < 5; ++i) probe.frame(40, scene);
  }
  EXPECT_EQ(probe.state(), TierProbe::State::Probing);
  EXPECT_EQ(q.storedTier(), QualityTier::Medium);
  // Settled frames then decide.
  run(probe, q, {30, 12, 8}, 100, 40);
  EXPECT_EQ(probe.state(), TierProbe::State::Watching);
  EXPECT_EQ(q.storedTier(), QualityTier::Medium);
}

TEST(TierProbeTest, PacedFramesAtTheBudgetHoldAndNeverStepUp) {
  Engine engine;
  RenderQuality& q = RenderQuality::of(engine);
  TierProbe::Options o = quick();
  o.paced = true;
  TierProbe probe(q, QualityTier::Medium, o);
  // Every frame waits for a 60 Hz display, a little late now and then.
  for (int i = 0; i < 200; ++i) probe.frame(i % 7 == 0 ? 17.4 : 16.7, 0);
  EXPECT_EQ(probe.state(), TierProbe::State::Watching);
  EXPECT_EQ(q.storedTier(), QualityTier::Medium);
  // Half the frames missing a refresh is slow.
  for (int i = 0; i < 200; ++i) probe.frame(i % 2 ? 33.3 : 16.7, 0);
  EXPECT_EQ(q.storedTier(), QualityTier::Low);
}

}  // namespace
}  // namespace fm
