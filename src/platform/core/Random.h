// The engine's one random generator, seeded by --seed so a scripted run is reproducible.
#pragma once

#include <cstdint>
#include <random>

namespace fm {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : generator_(seed) {}
  void seed(std::uint64_t s) { generator_.seed(s); }
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 generator_;
};

}  // namespace fm
