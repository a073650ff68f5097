/*
 * Each quantile sorts its own copy, so the samples keep the order they were added in.
 */
#include "platform/backend/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fm {

double FrameStats::quantile(double q) const {
  if (samples_.empty()) return 0;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  // With 10 samples, 0.95 gives ceil(9.5) = 10, so index 9; q 0 gives rank 0.
  const auto rank = static_cast<std::size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * sorted.size()));
  return sorted[rank == 0 ? 0 : rank - 1];
}

std::string FrameStats::summary() const {
  char line[128];
  std::snprintf(line, sizeof line, "frames %zu  median %.2f ms  p95 %.2f ms", samples_.size(), median(),
                p95());
  return line;
}

}  // namespace fm
