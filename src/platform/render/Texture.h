// A texture: RGBA8 pixels made on the CPU (procedural content), or a render target that a camera
// draws into and a UI image shows (the minimap's overhead view).
//
// Row 0 is the top row of the image; u runs left to right and v top to bottom. The renderer
// uploads the pixels again whenever revision() changes.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace fm {

class Texture {
 public:
  // An opaque white texture of `width` x `height` pixels (each at least 1).
  Texture(std::string name, int width, int height);
  // A texture that a camera renders into; it has no CPU pixels.
  static std::shared_ptr<Texture> renderTarget(std::string name, int width, int height);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isRenderTarget() const { return renderTarget_; }

  // Pixel at column x, row y (row 0 on top); out-of-range reads are transparent black.
  glm::u8vec4 pixel(int x, int y) const;
  // Out-of-range writes are ignored.
  void setPixel(int x, int y, glm::u8vec4 rgba);
  void fill(glm::u8vec4 rgba);
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Direct access for generators; call markChanged() after writing.
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  void markChanged() { ++revision_; }
  std::uint64_t revision() const { return revision_; }

  // Sampling: repeat (tiles such as road and grass) or clamp (sprites), smooth or nearest.
  bool repeat() const { return repeat_; }
  void setRepeat(bool on) { repeat_ = on; }
  bool smooth() const { return smooth_; }
  void setSmooth(bool on) { smooth_ = on; }

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 1;
  bool renderTarget_ = false;
  bool repeat_ = true;
  bool smooth_ = true;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace fm
