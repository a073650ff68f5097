// A soft round shadow on the ground under its object, drawn by the "medium" quality tier instead
// of the sun's shadow map (vehicles and people carry one). The blob lies `radius` metres around the
// object's origin, darkening what lies from `depth` metres below the origin (the ground under
// wheels or feet) up to `reach` above it; its centre is as dark as a shadow of the sun.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class ShadowBlob : public Component {
 public:
  float radius = 1.2f;
  float depth = 1.5f;
  float reach = 0.3f;

  void awake() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
