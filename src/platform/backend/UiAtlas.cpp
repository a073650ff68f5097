#include "platform/backend/UiAtlas.h"

#include <algorithm>

namespace fm {

namespace {

constexpr int kWhiteSide = 8;

}  // namespace

UiAtlas::UiAtlas(GlTextureCache& textures) : textures_(textures) {
  makeTexture(kFirstHeight);
  clear();
}

UiAtlas::~UiAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (!retired_.empty()) glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
}

void UiAtlas::makeTexture(int height) {
  height_ = height;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // All levels in one allocation where the driver can: made level by level the atlas took 6.6 ms of
  // the start on Mesa's software rasteriser, in one go 3.4 ms.
  if (hasTextureStorage())
    glTexStorage2D(GL_TEXTURE_2D, kMipLevels + 1, GL_RGBA8, kSize, height);
  else
    for (int level = 0; level <= kMipLevels; ++level)
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, kSize >> level, height >> level, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UiAtlas::clear() {
  entries_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = emptySoon_ = false;
  framesSinceClear_ = 0;
  const std::vector<std::uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
  insert(kWhiteSide, kWhiteSide, white.data(), white_);
  for (const OwnPicture& p : own_) {
    Entry e;
    if (insert(p.width, p.height, p.rgba.data(), e.region)) entries_[p.key] = e;
  }
}

void UiAtlas::beginFrame() {
  if (!retired_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
    retired_.clear();
  }
  if (emptySoon_ || (full_ && framesSinceClear_ >= kFramesBetweenClears)) clear();
  ++framesSinceClear_;
}

UiAtlas::Region UiAtlas::find(const TexturePtr& texture) {
  if (!texture) return white_;
  const bool ownTexture =
      texture->isRenderTarget() || !texture->smooth() || texture->width() > kMaxSide ||
      texture->height() > kMaxSide || texture->width() <= 0 || texture->height() <= 0 ||
      texture->pixels().size() < static_cast<std::size_t>(texture->width()) * texture->height() * 4;
  if (ownTexture) return {textures_.texture(texture), {0, 0, 1, 1}};
  auto it = entries_.find(texture.get());
  if (it != entries_.end() && it->second.owner.lock() == texture &&
      it->second.revision == texture->revision())
    return it->second.region;
  // New, changed, or another texture at a freed one's address: copied in afresh (a changed
  // picture's old space stays taken until the atlas is next emptied).
  Entry e;
  e.owner = texture;
  e.revision = texture->revision();
  const auto put = [&] {
    return insert(texture->width(), texture->height(), texture->pixels().data(), e.region);
  };
  if (!put() && !(grow() && put())) return {textures_.texture(texture), {0, 0, 1, 1}};
  return (entries_[texture.get()] = e).region;
}

UiAtlas::Region UiAtlas::own(const void* key, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.region;
  if (std::none_of(own_.begin(), own_.end(), [&](const OwnPicture& p) { return p.key == key; }))
    own_.push_back({key, width, height, rgba});
  Entry e;
  if (insert(width, height, rgba.data(), e.region)) return (entries_[key] = e).region;
  // Doubling places every own picture, this one among them.
  if (grow())
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.region;
  // No room: plain this frame, and the atlas starts again at the next with its own pictures first
  // (emptying it now would move what this frame has already drawn from it).
  emptySoon_ = true;
  return white_;
}

bool UiAtlas::grow() {
  if (height_ >= kSize) return false;
  // Filled again from empty, own pictures first; what this frame has already drawn from the old
  // texture still reads it until the next frame.
  retired_.push_back(texture_);
  makeTexture(kSize);
  clear();
  return true;
}

bool UiAtlas::fits(int w, int h) const {
  const int y = shelfX_ + w > kSize ? shelfY_ + shelfHeight_ : shelfY_;
  return w <= kSize && y + h <= height_;
}

bool UiAtlas::insert(int width, int height, const std::uint8_t* rgba, Region& region) {
  const int w = width + 2 * kBorder, h = height + 2 * kBorder;
  if (!fits(w, h)) {
    full_ = true;
    return false;
  }
  if (shelfX_ + w > kSize) {
    shelfY_ += shelfHeight_;
    shelfX_ = shelfHeight_ = 0;
  }
  // The picture with its edge pixels repeated out over the border.
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const int sy = std::clamp(y - kBorder, 0, height - 1);
    for (int x = 0; x < w; ++x) {
      const int sx = std::clamp(x - kBorder, 0, width - 1);
      std::copy_n(rgba + (static_cast<std::size_t>(sy) * width + sx) * 4, 4,
                  padded.begin() + (static_cast<std::ptrdiff_t>(y) * w + x) * 4);
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
  // The smaller levels of just this picture, halved from its own (the border takes the pixel a
  // halving may shift it by).
  int mw = w, mh = h;
  for (int level = 1; level <= kMipLevels; ++level) {
    padded = GlTextureCache::halve(padded.data(), mw, mh, mw, mh);
    glTexSubImage2D(GL_TEXTURE_2D, level, std::min(shelfX_ >> level, (kSize >> level) - mw),
                    std::min(shelfY_ >> level, (height_ >> level) - mh), mw, mh, GL_RGBA, GL_UNSIGNED_BYTE,
                    padded.data());
  }
  // Rows are stored top row first, at v = 0 as in a texture of the picture's own.
  region.texture = texture_;
  region.rect = {static_cast<float>(shelfX_ + kBorder) / kSize,
                 static_cast<float>(shelfY_ + kBorder) / height_, static_cast<float>(width) / kSize,
                 static_cast<float>(height) / height_};
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

}  // namespace fm
