// Picks the quality tier by measuring the frames this machine actually draws, and steps it down
// once during play when frames stay slow. It knows nothing of windows or browsers: a backend
// feeds it the time of every frame it shows (one swap to the next, or one animation callback to
// the next) and it stores what it decides through RenderQuality, under the same keys as a tier
// picked by hand.
//
// First start (no tier stored): the tier guessed from the rasteriser's threads is drawn for a
// few settled frames; if the 90th percentile misses the budget (with room for what driving costs
// more than the menu, kProbeShare) it tries the tier below, if it
// leaves plenty of room it tries the one above (never one that already missed), and it keeps the
// highest that held. From then on, and on every later start, it watches: about two seconds of
// frames whose median misses the budget step the tier down once, for good; it does not step up
// again by itself.
//
// Frames right after a scene load (or any frame over kHitchMs) are not counted: they upload
// meshes and textures and say nothing about what play costs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace fm {

class TierProbe {
 public:
  struct Options {
    // 60 frames a second.
    double budgetMs = 1000.0 / 60.0;
    // Frames wait for the display (vsync, or a browser's animation frames): then no frame shows
    // less than the budget, so a missed frame is one over budgetMs * kPacedSlack, and there is no
    // way to see room for a higher tier.
    bool paced = false;
    // Frames skipped after a scene load or a tier change before frames are counted.
    int settleFrames = 20;
    // Frames measured per tier on the first start.
    int probeFrames = 60;
    // Frames whose median decides, while watching, that play is too slow.
    int watchFrames = 120;
  };
  enum class State { Probing, Watching, Done };

  static constexpr double kHitchMs = 250;
  static constexpr double kPacedSlack = 1.2;
  // The first start measures the menu, which costs less than driving (a drive's frame is up to a
  // third dearer at the same tier on a software rasteriser): a tier holds there only with its
  // 90th percentile within this share of the budget. Paced frames cannot show such room.
  static constexpr double kProbeShare = 0.8;
  // A tier whose 90th percentile is under this share of the budget leaves room to try the one
  // above (the tiers differ by a quarter to a half in cost).
  static constexpr double kRoomToStepUp = 0.6;
  // While watching, a median this far over the budget is slow.
  static constexpr double kSlowMedian = 1.1;

  // Probes when `quality` has no tier stored (starting at `firstGuess`), else only watches.
  // `quality` must outlive the probe.
  TierProbe(RenderQuality& quality, QualityTier firstGuess, Options options);
  TierProbe(RenderQuality& quality, QualityTier firstGuess) : TierProbe(quality, firstGuess, Options{}) {}

  // One shown frame: its time in ms and the index of the scene it showed (a change restarts the
  // settling).
  void frame(double ms, int scene);

  State state() const { return state_; }
  // What the probe decided and why, once it has ("medium: 90th percentile 12.1 ms, high missed
  // 16.7 ms with 19.4"); empty while it probes. Set again when it steps down.
  const std::string& verdict() const { return verdict_; }
  // True once (then reset) after every change of tier the probe made: for a log line.
  bool takeChange();

 private:
  void decide();
  void watch();
  void apply(QualityTier tier);
  static double quantile(std::vector<double> samples, double q);

  RenderQuality& quality_;
  Options options_;
  State state_ = State::Watching;
  std::vector<double> samples_;
  int settle_ = 0;
  int scene_ = -1;
  bool failed_[3] = {false, false, false};  // tiers that missed the budget while probing
  bool tried_[3] = {false, false, false};
  std::string verdict_;
  std::string trail_;  // the tiers measured so far, for the verdict
  bool changed_ = false;
};

}  // namespace fm
