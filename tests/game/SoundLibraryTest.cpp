// The game's sounds from assets/audio/: every named clip loads; the three themes run a minute or
// more and loop without a jump where the end meets the start; the loops loop seamlessly too.
#include "content/sounds/SoundLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace fm::test {
namespace {

// Sample-to-sample steps: the largest a clip takes anywhere inside it, as a high percentile.
double stepPercentile(const std::vector<float>& s, double q) {
  std::vector<float> d(s.size() - 1);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) d[i] = std::abs(s[i + 1] - s[i]);
  std::nth_element(d.begin(), d.begin() + static_cast<long>(q * d.size()), d.end());
  return d[static_cast<std::size_t>(q * d.size())];
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / count);
}

TEST(SoundLibraryTest, EveryClipLoads) {
  Engine engine;
  SoundLibrary::of(engine);
  for (const char* name : SoundLibrary::kNames) {
    auto clip = engine.audio().findClip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0.05) << name;
  }
  for (const auto& line : engine.log().lines()) EXPECT_EQ(line.find("AUDIO"), std::string::npos) << line;
}

// Across the seam (last sample, then the first) the step is no bigger than the steps the music
// takes inside itself, and the level on either side of it matches: no click, no gap, no swell.
TEST(SoundLibraryTest, LoopsJoinWithoutAJumpAtTheSeam) {
  Engine engine;
  SoundLibrary::of(engine);
  const struct {
    const char* name;
    double minSeconds;
  } loops[] = {{"menumusic", 60}, {"levelmusic", 60}, {"citymusic", 60}, {"engine", 0.9},
               {"water", 1.9},    {"skid", 0.9},      {"brake", 0.9},    {"wind", 0.9}};
  for (const auto& l : loops) {
    auto clip = engine.audio().findClip(l.name);
    ASSERT_TRUE(clip) << l.name;
    EXPECT_GE(clip->length(), l.minSeconds) << l.name;
    const std::vector<float>& s = clip->samples();
    const double seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, stepPercentile(s, 0.99)) << l.name << ": the seam jumps " << seam;
    const std::size_t window = static_cast<std::size_t>(clip->sampleRate() / 20);  // 50 ms
    const double before = rms(s, s.size() - window, window), after = rms(s, 0, window);
    EXPECT_LT(std::max(before, after) / std::max(1e-6, std::min(before, after)), 3.0)
        << l.name << ": " << before << " before the seam, " << after << " after it";
  }
}

}  // namespace
}  // namespace fm::test
