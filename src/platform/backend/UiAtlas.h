// The UI's small pictures packed into one texture, so that a screen of buttons, icons and panels
// goes out in a few draws instead of one per picture (each draw costs a software rasteriser a
// noticeable slice of the frame).
//
// Pictures up to kMaxSide pixels a side are copied in on first use, each with a border of its own
// edge pixels so that filtering near its edge does not bleed in a neighbour; render targets, bigger
// pictures and nearest-filtered ones keep their own textures. A picture whose pixels change is
// copied again. When the atlas is full the picture that did not fit draws from its own texture,
// and a few seconds later the atlas starts empty and fills again with what is drawn then (not at
// once: a screen with more pictures than fit would copy them all in every frame).
//
// The texture starts half as tall as it may grow (a driving screen's pictures take a quarter of
// the full size, and a software rasteriser keeps every texel of it in memory): when a picture
// does not fit, the atlas doubles to its full height and fills again from empty, as after an
// emptying. Heights are powers of two, so that a picture's texels sit at the same texture
// coordinates, to the bit, at either height.
#pragma once

#include "platform/backend/GlApi.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/backend/GlTextureCache.h"
#include "platform/render/Texture.h"

namespace fm {

class UiAtlas {
 public:
  static constexpr int kSize = 1024;  // pixels across, and the most it grows to down
  static constexpr int kFirstHeight = kSize / 2;
  static constexpr int kMaxSide = 256;
  static constexpr int kBorder = 4;  // two mipmap levels down it is still a pixel
  static constexpr int kMipLevels = 2;
  static constexpr int kFramesBetweenClears = 300;

  // Where a picture is drawn from: a texture and the rectangle of it the picture's uvs map into
  // (offset.xy, scale.zw, in the texture's uvs).
  struct Region {
    GLuint texture = 0;
    glm::vec4 rect{0, 0, 1, 1};
    glm::vec2 map(glm::vec2 uv) const { return glm::vec2(rect.x, rect.y) + uv * glm::vec2(rect.z, rect.w); }
  };

  explicit UiAtlas(GlTextureCache& textures);
  ~UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  // Called once a frame before anything is looked up: empties an atlas that has been full a while.
  void beginFrame();
  // The region of `texture` (null: plain white).
  Region find(const TexturePtr& texture);
  // The region of a picture the UI renderer makes itself, under `key`: copied in on the first
  // call and first again after every emptying, so that it always has its place.
  Region own(const void* key, int width, int height, const std::vector<std::uint8_t>& rgba);

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;  // expired for own pictures
    std::uint64_t revision = 0;
    Region region;
  };
  // Copies the picture in; false when it does not fit.
  bool insert(int width, int height, const std::uint8_t* rgba, Region& region);
  bool fits(int w, int h) const;
  // Doubles a texture not yet at its full height and empties it; false at the full height.
  bool grow();
  void makeTexture(int height);
  void clear();

  GlTextureCache& textures_;
  GLuint texture_ = 0;
  int height_ = kFirstHeight;
  // Textures left by a doubling: this frame's draws may still come from them.
  std::vector<GLuint> retired_;
  std::unordered_map<const void*, Entry> entries_;
  struct OwnPicture {
    const void* key;
    int width, height;
    std::vector<std::uint8_t> rgba;
  };
  std::vector<OwnPicture> own_;  // copied in again first after each emptying
  // Shelf packing: pictures left to right in rows as tall as their tallest.
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
  bool emptySoon_ = false;  // an own picture found no room: empty at the next frame
  int framesSinceClear_ = 0;
  Region white_;
};

}  // namespace fm
