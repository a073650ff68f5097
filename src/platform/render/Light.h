// The sun: a directional light shining along its object's forward axis. The first enabled light
// on an active object lights the scene and casts the shadows; the ambient light is in RenderSettings.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fm {

class Light : public Component {
 public:
  // Linear RGB, 0..1.
  glm::vec3 color() const { return color_; }
  void setColor(const glm::vec3& c) { color_ = c; }
  // Multiplies the colour. Usually 0.8 to 1.2.
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i < 0 ? 0 : i; }
  bool shadows() const { return shadows_; }
  void setShadows(bool on) { shadows_ = on; }
  // 0 = shadows invisible, 1 = shadowed surfaces get ambient light only. Usually 0.6.
  float shadowStrength() const { return shadowStrength_; }
  void setShadowStrength(float s) { shadowStrength_ = glm::clamp(s, 0.0f, 1.0f); }

  // World direction the light travels (unit length).
  glm::vec3 direction() const;

  void awake() override;

 private:
  glm::vec3 color_{1.0f, 0.96f, 0.88f};
  float intensity_ = 1;
  float shadowStrength_ = 0.6f;
  bool shadows_ = true;
};

}  // namespace fm
