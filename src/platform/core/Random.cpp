#include "platform/core/Random.h"

namespace fm {

namespace {

// A uniform integer in [0, n) from 64-bit draws, by Lemire's multiply-and-reject: the same
// arithmetic as libstdc++'s uniform_int_distribution on a 64-bit generator, written out because
// the standard leaves the distributions' algorithms to each library, and the browser build's
// (libc++) draws other numbers from the same seed. A seed must play the same game everywhere.
std::uint64_t below(std::mt19937_64& g, std::uint64_t n) {
  using Wide = unsigned __int128;
  Wide product = Wide(g()) * n;
  auto low = static_cast<std::uint64_t>(product);
  if (low < n) {
    const std::uint64_t threshold = -n % n;
    while (low < threshold) {
      product = Wide(g()) * n;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::uint64_t>(product >> 64);
}

}  // namespace

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(below(generator_, span)));
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw from a 24-bit integer so both ends can come out.
  constexpr std::uint64_t kSteps = 1u << 24;
  const auto step = static_cast<float>(below(generator_, kSteps + 1));
  return minInclusive + (maxInclusive - minInclusive) * (step / float(kSteps));
}

}  // namespace fm
