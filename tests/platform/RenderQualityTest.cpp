/*
 * Pins how graphics quality is chosen. A stored tier decides shadows and render scale, a stored
 * scale overrides the tier's own, and unusable stored values fall back to defaults. The first two
 * tests go through the settings of a fresh Engine, so nothing stored by one reaches the other; the
 * last two pass plain values to static functions and need no engine.
 */
#include "platform/render/RenderQuality.h"

#include <gtest/gtest.h>

#include "platform/services/SettingsStore.h"

namespace fm {
namespace {

TEST(RenderQualityTest, TierDecidesShadowsAndScaleUntilAScaleIsStored) {
  Engine engine;
  RenderQuality& q = RenderQuality::of(engine);
  EXPECT_FALSE(q.storedTier());
  EXPECT_EQ(q.tier(), QualityTier::High);  // drawn until the first start picks one
  struct Case {
    QualityTier tier;
    ShadowMode shadows;
    float scale;
    bool dropShadows;
  };
  // Runs before any scale is stored, because a stored scale would hide the tier's own. Low comes
  // last, and the final expectation below relies on that tier still being set.
  for (const Case& c : {Case{QualityTier::High, ShadowMode::Map, 1, true},
                        Case{QualityTier::Medium, ShadowMode::Blobs, RenderQuality::kMediumRenderScale, true},
                        Case{QualityTier::Low, ShadowMode::None, RenderQuality::kLowRenderScale, false}}) {
    q.setTier(c.tier);
    EXPECT_EQ(q.storedTier(), c.tier);
    EXPECT_EQ(q.shadows(), c.shadows);
    EXPECT_EQ(q.dropShadows(), c.dropShadows);
    EXPECT_EQ(q.renderScale(), c.scale);
    EXPECT_EQ(RenderQuality::parse(RenderQuality::name(c.tier)), c.tier);
  }
  q.setRenderScale(0.5f);
  EXPECT_EQ(q.renderScale(), 0.5f);
  q.setRenderScale(0.1f);  // clamped
  EXPECT_EQ(q.renderScale(), RenderQuality::kMinRenderScale);
  q.setRenderScale(0);  // back to the tier's own
  EXPECT_EQ(q.renderScale(), RenderQuality::kLowRenderScale);
}

TEST(RenderQualityTest, KeysAreTheEnginesOwnAndBadStoredValuesFallBack) {
  Engine engine;
  RenderQuality& q = RenderQuality::of(engine);
  q.setTier(QualityTier::Medium);
  q.setRenderScale(0.8f);
  EXPECT_EQ(engine.settings().getString("fm.graphics.tier"), "medium");
  EXPECT_FLOAT_EQ(engine.settings().getFloat("fm.graphics.renderScale"), 0.8f);
  // A store edited by hand (or by a later version) with values this one does not know.
  engine.settings().setString(RenderQuality::kTierKey, "ultra");
  // Overwrites the 0.8 stored above, so neither earlier choice survives. The scale then reads 1,
  // which is also what High gives by itself.
  engine.settings().setFloat(RenderQuality::kRenderScaleKey, 7);
  EXPECT_FALSE(q.storedTier());
  EXPECT_EQ(q.tier(), QualityTier::High);
  EXPECT_EQ(q.renderScale(), 1);
  // Names must match whole and in lower case: a capital, a missing letter or a trailing space is
  // enough to refuse one.
  for (const char* bad : {"", "High", "hig", "low "}) EXPECT_FALSE(RenderQuality::parse(bad)) << bad;
}

TEST(RenderQualityTest, FirstStartPicksByRendererAndThreads) {
  struct Case {
    const char* renderer;
    unsigned threads;
    QualityTier tier;
  };
  // Thread count matters only for the software renderers: llvmpipe gets High with 6, Medium with 4
  // or 2 and Low with 1. The graphics cards get High even with 1 or 2.
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 15, QualityTier::High},
                        Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 6, QualityTier::High},
                        Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 4, QualityTier::Medium},
                        Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 2, QualityTier::Medium},
                        Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 1, QualityTier::Low},
                        Case{"softpipe", 2, QualityTier::Medium},
                        Case{"Mesa Intel(R) UHD Graphics 620", 2, QualityTier::High},
                        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", 1, QualityTier::High}})
    EXPECT_EQ(RenderQuality::defaultFor(c.renderer, c.threads), c.tier) << c.renderer << " on " << c.threads;
}

TEST(RenderQualityTest, ManyCoresLeaveOneToTheGameThread) {
  // Up to 7 cores are all used, and from 8 on one is held back, so 7 and 8 both give 7. A count of
  // 0 still asks for one thread.
  const std::pair<unsigned, unsigned> coresToThreads[] = {{0, 1}, {1, 1}, {2, 2},   {4, 4},
                                                          {7, 7}, {8, 7}, {15, 14}, {64, 63}};
  for (auto [cores, threads] : coresToThreads)
    EXPECT_EQ(RenderQuality::threadsToAskFor(cores), threads) << cores << " cores";
}

}  // namespace
}  // namespace fm
