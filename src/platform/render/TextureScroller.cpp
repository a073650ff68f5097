/*
 * Advances the material's texture offset by elapsed time.
 */
#include "platform/render/TextureScroller.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace fm {

void TextureScroller::update() {
  if (!material) return;
  const glm::vec2 moved = material->textureOffset + velocity * time().deltaTime();
  // Subtracting the floor wraps backward motion too: -0.25 - (-1) = 0.75.
  material->textureOffset = moved - glm::floor(moved);
}

}  // namespace fm
