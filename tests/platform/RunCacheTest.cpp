/*
 * Pins the cache that keeps built values by key for one engine's run. A get builds on the first
 * request and afterwards hands back the same object, so the tests count builds or give later
 * builders a different value to show which one ran. Callers share ownership, so dropping a key
 * never destroys what they hold.
 */
#include "platform/core/RunCache.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/services/Log.h"

namespace fm {
namespace {

TEST(RunCacheTest, BuildsEachKeyOnceAndKeepsItForTheRun) {
  Engine engine;
  int builds = 0;
  auto build = [&] {
    ++builds;
    return std::string("ground");
  };
  const auto first = RunCache::of(engine).get<std::string>("offroad.ground", build);
  const auto again = RunCache::of(engine).get<std::string>("offroad.ground", build);
  EXPECT_EQ(builds, 1);
  // Compares the pointers, not the text: both calls must share one object.
  EXPECT_EQ(first, again);
  EXPECT_EQ(*again, "ground");
  // A builder may hand over a shared value of its own.
  const auto shared = std::make_shared<const int>(7);
  EXPECT_EQ(RunCache::of(engine).get<int>("city.roads", [&] { return shared; }), shared);
  EXPECT_EQ(RunCache::of(engine).size(), 2u);

  // Forgetting builds afresh; what callers still hold lives on.
  RunCache::of(engine).clear();
  const auto rebuilt = RunCache::of(engine).get<std::string>("offroad.ground", build);
  EXPECT_EQ(builds, 2);
  // Meaningful because first still holds the old string, so the rebuilt one cannot land at the
  // same address.
  EXPECT_NE(rebuilt, first);
  EXPECT_EQ(*first, "ground");
}

TEST(RunCacheTest, KeepOnlyForgetsEveryKeyOutsideThePrefix) {
  Engine engine;
  RunCache& cache = RunCache::of(engine);
  for (const char* key : {"city.statics", "city.roads", "cityscape.x", "menu.street.1", "offroad.ground"})
    cache.get<int>(key, [] { return 1; });
  // The loop has already stored 1 here, so this builder does not run and held points at 1.
  const auto held = cache.get<int>("offroad.ground", [] { return 2; });
  // The dot belongs to the prefix; without it cityscape.x would be kept too.
  cache.keepOnly("city.");
  EXPECT_TRUE(cache.contains("city.statics"));
  EXPECT_TRUE(cache.contains("city.roads"));
  EXPECT_FALSE(cache.contains("cityscape.x"));
  EXPECT_FALSE(cache.contains("menu.street.1"));
  EXPECT_FALSE(cache.contains("offroad.ground"));
  EXPECT_EQ(*held, 1);  // what a caller holds lives on
}

TEST(RunCacheTest, AKeyAskedForAsAnotherTypeIsLoggedAndBuiltWithoutBeingKept) {
  Engine engine;
  RunCache::of(engine).get<int>("offroad.ground", [] { return 1; });
  // Marked after the first get, so only the mismatched request can supply the message.
  engine.log().mark();
  const auto other = RunCache::of(engine).get<float>("offroad.ground", [] { return 2.5f; });
  EXPECT_EQ(*other, 2.5f);
  EXPECT_TRUE(engine.log().containsSinceMark("'offroad.ground' holds another type"));
  // Still 1: the float neither replaced the stored int nor removed it.
  EXPECT_EQ(*RunCache::of(engine).get<int>("offroad.ground", [] { return 3; }), 1);
}

TEST(RunCacheTest, EachEngineIsARunOfItsOwn) {
  Engine a, b;
  RunCache::of(a).get<int>("k", [] { return 1; });
  EXPECT_FALSE(RunCache::of(b).contains("k"));
  EXPECT_TRUE(RunCache::of(a).contains("k"));
}

}  // namespace
}  // namespace fm
