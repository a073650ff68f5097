// How a mesh renderer's surface looks. Shared between renderers (shared_ptr), so that changing one
// material (the vehicle body texture chosen by the player) changes every part that uses it.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace fm {

struct Material {
  std::string name;
  // RGBA 0..1, multiplied with the main texture and the vertex colours. Alpha below 1 draws the
  // surface see-through (water), after the opaque ones.
  glm::vec4 color{1, 1, 1, 1};
  // Null: plain colour.
  TexturePtr mainTexture;
  // Texture repeats per uv unit (road and grass tiles), and the offset of the first.
  glm::vec2 textureScale{1, 1};
  glm::vec2 textureOffset{0, 0};
  // Ignores the sun, ambient light and shadows (zone markers, glowing signs).
  bool unlit = false;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(glm::vec4 color, TexturePtr texture = nullptr, std::string name = {}) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  m->mainTexture = std::move(texture);
  return m;
}

}  // namespace fm
