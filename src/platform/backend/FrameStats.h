// Frame times collected over a period and summarised as median and 95th percentile, in ms.
#pragma once

#include <string>
#include <vector>

namespace fm {

class FrameStats {
 public:
  void add(double milliseconds) { samples_.push_back(milliseconds); }
  std::size_t count() const { return samples_.size(); }
  // The q-quantile (0..1) of the samples, nearest rank; 0 without samples.
  double quantile(double q) const;
  double median() const { return quantile(0.5); }
  double p95() const { return quantile(0.95); }
  // "frames 300  median 4.10 ms  p95 5.32 ms".
  std::string summary() const;
  void clear() { samples_.clear(); }

 private:
  std::vector<double> samples_;
};

}  // namespace fm
