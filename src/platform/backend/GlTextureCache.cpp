/*
 * Keeps GPU copies in a map keyed by each texture's address, with a weak reference to tell whether
 * the owner still lives. Requests for a texture or a framebuffer go through one lookup, which
 * reuses the stored copy, uploads it again or replaces it. Framebuffers and depth buffers are
 * added on demand and can be dropped without losing the colour picture. Two sweeps free entries,
 * one by dead owner and the other by a list of textures to keep. Everything here, destruction
 * included, needs the GL context current, and lookups may change the bound 2D texture.
 */
#include "platform/backend/GlTextureCache.h"

#include <algorithm>

namespace fm {

GlTextureCache::GlTextureCache() {
  const std::uint8_t pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // GL's default minifying filter reads mipmaps, so this one-level texture would be incomplete
  // without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [key, e] : entries_) release(e);
  glDeleteTextures(1, &white_);
}

// Leaves the entry's size, revision and owner as they were, so callers erase the entry or fill it
// again. The zeroed names make a second call harmless.
void GlTextureCache::release(Entry& e) {
  releaseDepth(e);
  if (e.texture) glDeleteTextures(1, &e.texture);
  e.texture = 0;
}

// `texture` must not be null. The returned reference survives later insertions into the map, but
// not the erasing of its entry.
GlTextureCache::Entry& GlTextureCache::entry(const TexturePtr& texture) {
  Entry& e = entries_[texture.get()];
  // The same address may now belong to a new texture: start over.
  if (e.texture && e.owner.lock() != texture) {
    release(e);
    // Also clears the old revision, so a new texture that happens to have the same number is not
    // taken for uploaded.
    e = Entry{};
  }
  e.owner = texture;
  if (texture->isRenderTarget()) {
    // Revision is not looked at here: a target's picture comes from drawing, not from CPU pixels.
    if (e.texture && e.width == texture->width() && e.height == texture->height()) return e;
    // A new size drops the depth buffer and framebuffer too; framebuffer() makes them again to
    // match.
    release(e);
    e.renderTarget = true;
    e.width = texture->width();
    e.height = texture->height();
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e;
  }
  // Returns without binding, so callers must bind the texture themselves.
  if (e.texture && e.revision == texture->revision()) return e;
  if (!e.texture) glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  // Texture rows are stored top row first; GL's t runs bottom-up, so v = 0 samples the first
  // stored row, which is the top of the image: uvs with v down read the image upright.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (texture->smooth()) {
    uploadWithMipmaps(texture->pixels().data(), texture->width(), texture->height());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  const GLint wrap = texture->repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Bilinear within the nearest mipmap level: trilinear filtering costs a software rasteriser
  // twice the texture reads for a difference hard to see at phone resolutions.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  texture->smooth() ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->smooth() ? GL_LINEAR : GL_NEAREST);
  e.revision = texture->revision();
  e.width = texture->width();
  e.height = texture->height();
  return e;
}

// For example, 5 x 3 becomes 2 x 1: columns 0 to 3 and rows 0 and 1 are averaged, column 4 and row
// 2 are dropped.
std::vector<std::uint8_t> GlTextureCache::halve(const std::uint8_t* rgba, int width, int height,
                                                int& halfWidth, int& halfHeight) {
  // GL's own sizes for the level below, rounded down: with any other size an odd-sized texture is
  // incomplete, and an incomplete texture samples black. (An odd last row or column is left out.)
  halfWidth = std::max(1, width / 2);
  halfHeight = std::max(1, height / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(halfWidth) * halfHeight * 4);
  for (int y = 0; y < halfHeight; ++y) {
    // The clamp matters when the height is 1: row 1 does not exist, so row 0 is read twice.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < halfWidth; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const std::uint8_t* a = rgba + (static_cast<std::size_t>(y0) * width + x0) * 4;
      const std::uint8_t* b = rgba + (static_cast<std::size_t>(y0) * width + x1) * 4;
      const std::uint8_t* c = rgba + (static_cast<std::size_t>(y1) * width + x0) * 4;
      const std::uint8_t* d = rgba + (static_cast<std::size_t>(y1) * width + x1) * 4;
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * halfWidth + x) * 4];
      // Adding 2 rounds to nearest: 10, 10, 11, 11 sum to 42 and give 11, not 10. The sums are
      // ints, so four 255s do not overflow.
      for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
  return out;
}

void GlTextureCache::uploadWithMipmaps(const std::uint8_t* rgba, int width, int height) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  std::vector<std::uint8_t> pixels;
  int levels = 0;
  // An 8 x 2 image goes through 4 x 1, 2 x 1 and 1 x 1, ending with `levels` at 3. The sizes are
  // passed to halve() by value as well as by reference, so it can overwrite them safely.
  while (width > 1 || height > 1) {
    // Reads the level above (possibly `pixels` itself) before it is replaced.
    pixels = halve(rgba, width, height, width, height);
    glTexImage2D(GL_TEXTURE_2D, ++levels, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    rgba = pixels.data();
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
}

GLuint GlTextureCache::texture(const TexturePtr& texture) {
  if (!texture) return white_;
  return entry(texture).texture;
}

// The 0 given for other textures is also the name of the default framebuffer, so binding it
// unchecked draws to the window.
GLuint GlTextureCache::framebuffer(const TexturePtr& texture) {
  if (!texture || !texture->isRenderTarget()) return 0;
  Entry& e = entry(texture);
  // Checked after entry(), which has already dropped a framebuffer made for another size.
  if (e.framebuffer) return e.framebuffer;
  glGenRenderbuffers(1, &e.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, e.width, e.height);
  glGenFramebuffers(1, &e.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.depth);
  // Only the call that makes a framebuffer resets the binding; the caller binds the result either
  // way.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return e.framebuffer;
}

int GlTextureCache::depthBuffers() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.depth != 0; }));
}

void GlTextureCache::releaseDepth(Entry& e) {
  if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
  if (e.depth) glDeleteRenderbuffers(1, &e.depth);
  e.framebuffer = e.depth = 0;
}

// Judges by the weak owner and never follows the key, which may point to a destroyed texture.
void GlTextureCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlTextureCache::releaseUnused(const std::unordered_set<const Texture*>& keep) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    // A target's picture has no CPU copy to upload again, so its entry stays even when missing
    // from `keep`.
    if (e.renderTarget) {
      releaseDepth(e);
      ++it;
    } else if (!keep.count(it->first)) {
      release(e);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fm
