// The one place where every vehicle sound is created: engine (looped, pitch following the engine
// speed), gear change, crash, skid, brake and wind. A request names the sound and its clip; the
// factory makes an object with an AudioSource, runs its own step (clip, volume, loop, 3D distances,
// spatial blend 1) and then every step the game added, in order, and finally puts the object under
// the vehicle's holder "All Audio Sources" (made when missing). The source does not play on its own;
// the vehicle plays it when asked.
//
// A clip that the audio system does not know leaves the source without a clip (the audio system
// logs which); the vehicle drives on silently.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fm {

class AudioSource;
class Engine;
class GameObject;

struct VehicleSoundRequest {
  std::string name;  // the sound object's name ("Engine Sound")
  std::string clip;  // the clip's name in the audio system
  float volume = 1;
  bool loop = false;
  float minDistance = 2;   // m
  float maxDistance = 60;  // m
};

class VehicleAudioFactory {
 public:
  using Step = std::function<void(AudioSource& source, const VehicleSoundRequest& request)>;
  static constexpr const char* kHolderName = "All Audio Sources";

  // Runs after the factory's own step on every source it creates from then on.
  void addStep(Step step);
  void clearSteps() { steps_.clear(); }
  std::size_t stepCount() const { return steps_.size(); }

  AudioSource* create(GameObject& vehicle, const VehicleSoundRequest& request) const;

 private:
  std::vector<Step> steps_;
};

}  // namespace fm
