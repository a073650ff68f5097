/*
 * Registers the light with its engine's RenderWorld on awake and normalizes its direction.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderWorld.h"

namespace fm {

glm::vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

void Light::awake() {
  RenderWorld::of(engine()).add(this);
}

}  // namespace fm
