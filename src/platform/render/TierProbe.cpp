/*
 * Chooses a quality tier from frame times and lowers it once if play stays slow. After
 * construction frame() drives everything: it skips frames until settle_ runs out, collects the
 * rest in samples_, and hands a full batch to decide() while probing or to watch() while watching.
 * Tier changes go through apply(), which stores the tier and starts a new batch, so samples from
 * two tiers never mix.
 */
#include "platform/render/TierProbe.h"

#include <algorithm>
#include <cstdio>

namespace fm {

namespace {

int indexOf(QualityTier t) {
  return static_cast<int>(t);
}

QualityTier tierAt(int index) {
  return static_cast<QualityTier>(std::clamp(index, 0, 2));
}

std::string ms(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", v);
  return text;
}

}  // namespace

TierProbe::TierProbe(RenderQuality& quality, QualityTier firstGuess, Options options)
    : quality_(quality), options_(options) {
  options_.settleFrames = std::max(0, options_.settleFrames);
  options_.probeFrames = std::max(1, options_.probeFrames);
  options_.watchFrames = std::max(1, options_.watchFrames);
  settle_ = options_.settleFrames;
  if (!quality_.storedTier()) {
    state_ = State::Probing;
    tried_[indexOf(firstGuess)] = true;
    apply(firstGuess);
  }
}

bool TierProbe::takeChange() {
  const bool c = changed_;
  changed_ = false;
  return c;
}

void TierProbe::apply(QualityTier tier) {
  // Compared with the stored tier, not tier(): with nothing stored tier() already answers High,
  // and a first guess of High would not count as a change.
  if (quality_.storedTier() != tier) changed_ = true;
  quality_.setTier(tier);
  samples_.clear();
  settle_ = options_.settleFrames;
}

double TierProbe::quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  // 60 samples at 0.9 give index 54, the 55th smallest; the min keeps q = 1 inside the vector.
  const auto k =
      std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
  return samples[k];
}

void TierProbe::frame(double frameMs, int scene) {
  if (state_ == State::Done) return;
  if (scene != scene_ || frameMs > kHitchMs) {
    scene_ = scene;
    samples_.clear();
    settle_ = options_.settleFrames;
    return;
  }
  if (settle_ > 0) {
    --settle_;
    return;
  }
  samples_.push_back(frameMs);
  // decide() leaves samples_ empty through apply(), so the watching test below cannot fire on the
  // probe's frames.
  if (state_ == State::Probing && static_cast<int>(samples_.size()) >= options_.probeFrames) decide();
  if (state_ == State::Watching && static_cast<int>(samples_.size()) >= options_.watchFrames) watch();
}

void TierProbe::decide() {
  const double p90 = quantile(samples_, 0.9);
  // With the default budget this is 13.3 ms unpaced and 20 ms paced.
  const double limit = options_.budgetMs * (options_.paced ? kPacedSlack : kProbeShare);
  const int t = indexOf(quality_.tier());
  if (!trail_.empty()) trail_ += ", ";
  trail_ += std::string(RenderQuality::name(tierAt(t))) + " " + ms(p90);
  auto finish = [&](int tier) {
    state_ = State::Watching;
    verdict_ = std::string(RenderQuality::name(tierAt(tier))) + " (90th percentile of the frames against " +
               ms(limit) + " of the " + ms(options_.budgetMs) + " budget: " + trail_ + ")";
    apply(tierAt(tier));
  };
  if (p90 > limit) {
    failed_[t] = true;
    if (t == 2) return finish(2);
    const int lower = t + 1;
    // The tier below held already (the probe came up from it): it is the answer.
    if (tried_[lower]) return finish(lower);
    tried_[lower] = true;
    apply(tierAt(lower));
    return;
  }
  const int higher = t - 1;
  // Unpaced at medium, 9 ms is under 10, so high is tried; if high then takes 15, over 13.3,
  // medium was tried already and is kept.
  if (!options_.paced && higher >= 0 && !tried_[higher] && p90 < options_.budgetMs * kRoomToStepUp) {
    tried_[higher] = true;
    apply(tierAt(higher));
    return;
  }
  finish(t);
}

void TierProbe::watch() {
  const double median = quantile(samples_, 0.5);
  const double limit = options_.budgetMs * (options_.paced ? kPacedSlack : kSlowMedian);
  samples_.clear();
  if (median <= limit) return;
  const int t = indexOf(quality_.tier());
  // Set at the low tier too: frame() ignores everything from here on, so play steps down at most
  // once.
  state_ = State::Done;
  if (t == 2) return;
  verdict_ = std::string(RenderQuality::name(tierAt(t + 1))) + " (play at " + RenderQuality::name(tierAt(t)) +
             " stayed slow: median " + ms(median) + " against " + ms(options_.budgetMs) + ")";
  apply(tierAt(t + 1));
}

}  // namespace fm
