// Scene-wide look: the global fog switch with its colour and density, the sky and the ambient
// light. One per engine (RenderSettings::of); scenes set it when they are built.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace fm {

class RenderSettings : public Service {
 public:
  static RenderSettings& of(Engine& engine);

  // The global fog switch. Fog is exponential squared: a surface at distance d metres keeps
  // exp(-(density * d)^2) of its own colour. A density of 0.01 hides things from about 200 m.
  bool fog() const { return fog_; }
  void setFog(bool on) { fog_ = on; }
  glm::vec3 fogColor() const { return fogColor_; }
  void setFogColor(const glm::vec3& c) { fogColor_ = c; }
  float fogDensity() const { return fogDensity_; }
  void setFogDensity(float d) { fogDensity_ = d < 0 ? 0 : d; }

  // Sky colours for cameras that clear to the sky: overhead and at the horizon. With fog on, the
  // horizon takes the fog colour instead, so that distant ground fades into the sky.
  glm::vec3 skyColor() const { return skyColor_; }
  void setSkyColor(const glm::vec3& c) { skyColor_ = c; }
  glm::vec3 horizonColor() const { return horizonColor_; }
  void setHorizonColor(const glm::vec3& c) { horizonColor_ = c; }

  // Light that reaches every surface, shadowed or not.
  glm::vec3 ambientLight() const { return ambient_; }
  void setAmbientLight(const glm::vec3& c) { ambient_ = c; }

 private:
  bool fog_ = false;
  glm::vec3 fogColor_{0.72f, 0.80f, 0.88f};
  float fogDensity_ = 0.01f;
  glm::vec3 skyColor_{0.33f, 0.56f, 0.88f};
  glm::vec3 horizonColor_{0.72f, 0.82f, 0.92f};
  glm::vec3 ambient_{0.42f, 0.44f, 0.48f};
};

}  // namespace fm
