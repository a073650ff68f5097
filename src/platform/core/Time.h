// The engine clock. Frame time is scaled by the time scale and capped at 1/3 s; inside fixed steps
// and physics callbacks deltaTime reads the fixed step of 0.02 s.
#pragma once

#include <cstdint>

namespace fm {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
  static constexpr float kMaxFixedTimePerFrame = 0.35f;

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // Scaled and real seconds since the engine began.
  double time() const { return time_; }
  double realtime() const { return realtime_; }
  std::uint64_t frameCount() const { return frame_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float frameDeltaTime_ = 0;  // this frame's scaled time, restored after fixed steps
  float timeScale_ = 1;
  double time_ = 0;
  double realtime_ = 0;
  double fixedAccumulator_ = 0;
  std::uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace fm
