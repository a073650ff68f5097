#include "platform/core/Random.h"

namespace fm {

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(generator_);
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw from a 24-bit integer so both ends can come out and the sequence is the same everywhere.
  std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
  return minInclusive + (maxInclusive - minInclusive) * (static_cast<float>(d(generator_)) / float(1u << 24));
}

}  // namespace fm
