// The engine's generator must give one seed the same game on every target: the desktop's
// libstdc++ and the browser build's libc++ each have their own distributions, so Random carries
// its own. The numbers below are what the desktop has always drawn (libstdc++'s distributions) and
// are what every target must draw.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace fm {
namespace {

TEST(RandomTest, DrawsTheSameNumbersAsTheDesktopAlwaysHas) {
  Random r(1);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(r.range(0, 11));
  EXPECT_EQ(ints, (std::vector<int>{1, 1, 4, 0, 3, 10, 5, 0}));
  Random f(5);
  EXPECT_FLOAT_EQ(f.range(-2.0f, 3.0f), 1.3653245f);
}

TEST(RandomTest, MatchesTheStandardDistributionsOfThisLibrary) {
#if defined(__GLIBCXX__)
  struct Case {
    int lo, hi;
  };
  for (const Case c :
       {Case{0, 11}, Case{-5, 5}, Case{0, 2}, Case{3, 1000000}, Case{-2147483647, 2147483647}}) {
    Random mine(42);
    std::mt19937_64 theirs(42);
    for (int i = 0; i < 200; ++i) {
      std::uniform_int_distribution<int> d(c.lo, c.hi - 1);
      ASSERT_EQ(mine.range(c.lo, c.hi), d(theirs)) << c.lo << ".." << c.hi << " draw " << i;
    }
  }
#else
  GTEST_SKIP() << "only libstdc++'s distributions are the reference";
#endif
}

TEST(RandomTest, EmptyRangesGiveTheirLowerEnd) {
  Random r(3);
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(7, 2), 7);
  EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
  for (int i = 0; i < 1000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

}  // namespace
}  // namespace fm
