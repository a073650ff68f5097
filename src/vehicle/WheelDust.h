// Dust thrown up behind the wheels on dirt: each grounded wheel whose contact point the scene's
// `dusty` test passes puffs at a rate that grows with the vehicle's speed, from `minSpeed` up.
// Sits on the vehicle; the puffs are left hanging where they were thrown.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class ParticleEmitter;
class Rigidbody;
class WheelCollider;

class WheelDust : public Component {
 public:
  std::vector<Handle<WheelCollider>> wheels;
  Handle<ParticleEmitter> dust;
  // Whether the ground at world (x, z) throws dust; none is thrown without it.
  std::function<bool(float x, float z)> dusty;
  float minSpeed = 3;          // m/s
  float puffsPerMetre = 0.9f;  // per wheel, per metre driven

  void update() override;
  void describe(FieldList& fields) const override;

 private:
  std::vector<float> owed_;  // puffs due per wheel, carried from frame to frame
  int puffs_ = 0;
};

}  // namespace fm
