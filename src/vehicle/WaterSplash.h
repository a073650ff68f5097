// Throws up a splash where the vehicle meets the water: on entering a volume tagged
// "WaterSurface" (which the scene fits to the waterline, apart from the deeper "Water" volume that
// fails the level), a burst of droplets and a ring of foam at the water's surface (the volume
// object's height) under the vehicle. Sits on the vehicle next to the mission controller.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class ParticleEmitter;

class WaterSplash : public Component {
 public:
  Handle<ParticleEmitter> droplets;
  Handle<ParticleEmitter> foam;

  void onTriggerEnter(Collider& other) override;
  void describe(FieldList& fields) const override;

  // How many splashes so far (for scripts and tests).
  int splashes() const { return splashes_; }

 private:
  int splashes_ = 0;
};

}  // namespace fm
