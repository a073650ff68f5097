// On a traffic car: while its path mover is held (the rickshaw stands in front of it) the driver
// sounds the horn, first after `firstHonk` seconds and then every `repeat` seconds until it drives on.
//
// Scene data: the PathMover on the same object; `horn` an audio source with the "horn" clip.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class AudioSource;

class TrafficHorn : public Component {
 public:
  Handle<AudioSource> horn;
  float firstHonk = 1.5f;  // seconds of game time held before the first honk
  float repeat = 4.0f;     // seconds between honks while still held

  void update() override;
  void describe(FieldList& fields) const override;

 private:
  float held_ = 0;  // seconds held so far
};

}  // namespace fm
