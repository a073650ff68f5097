// Slides a material's texture across its surface at a steady rate (ripples on water, drifting
// haze): the material's texture offset moves by `velocity` texture repeats per second of scaled
// time, wrapped to 0..1. Every renderer sharing the material moves with it.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace fm {

class TextureScroller : public Component {
 public:
  MaterialPtr material;
  glm::vec2 velocity{0};

  void update() override;
};

}  // namespace fm
