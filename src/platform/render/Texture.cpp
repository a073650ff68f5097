/*
 * Stores pixels row by row, four bytes each, and raises the revision after setPixel and fill so
 * that a changed image can be noticed. A render target has a size but an empty array, so pixel
 * access turns back before indexing it.
 */
#include "platform/render/Texture.h"

#include <algorithm>

namespace fm {

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Texture> Texture::renderTarget(std::string name, int width, int height) {
  // Built at 1 x 1 so that the constructor does not allocate full-size pixels only to drop them.
  auto t = std::make_shared<Texture>(std::move(name), 1, 1);
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->pixels_.clear();
  t->renderTarget_ = true;
  t->repeat_ = false;
  return t;
}

glm::u8vec4 Texture::pixel(int x, int y) const {
  if (renderTarget_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // In a texture 4 wide, x = 1, y = 2 starts at byte (2 * 4 + 1) * 4 = 36.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::setPixel(int x, int y, glm::u8vec4 rgba) {
  if (renderTarget_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = rgba.r;
  p[1] = rgba.g;
  p[2] = rgba.b;
  p[3] = rgba.a;
  ++revision_;
}

void Texture::fill(glm::u8vec4 rgba) {
  if (renderTarget_) return;
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = rgba.r;
    pixels_[i + 1] = rgba.g;
    pixels_[i + 2] = rgba.b;
    pixels_[i + 3] = rgba.a;
  }
  ++revision_;
}

}  // namespace fm
