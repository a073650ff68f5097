/*
 * Keeps OpenGL copies of engine textures, made on first request and keyed by the texture's
 * address. Both lookups go through entry(), which returns the stored copy while it still matches
 * and otherwise uploads the pixels or, for a render target, builds a colour texture with a depth
 * buffer and framebuffer. Entries don't keep their textures alive, so collect() has to run now and
 * then to free the GL objects of those that are gone. Everything here, destructor included, needs
 * the OpenGL context current.
 */
#include "platform/backend/GlTextureCache.h"

namespace fm {

GlTextureCache::GlTextureCache() {
  const std::uint8_t pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // The default minifying filter reads mipmaps, which this texture lacks; without this line it
  // would be incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [key, e] : entries_) release(e);
  glDeleteTextures(1, &white_);
}

void GlTextureCache::release(Entry& e) {
  if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
  if (e.depth) glDeleteRenderbuffers(1, &e.depth);
  if (e.texture) glDeleteTextures(1, &e.texture);
  // Zeroed names make a second release harmless and tell entry() to generate new objects.
  e.framebuffer = e.depth = e.texture = 0;
}

GlTextureCache::Entry& GlTextureCache::entry(const TexturePtr& texture) {
  Entry& e = entries_[texture.get()];
  // The same address may now belong to a new texture: start over.
  if (e.texture && e.owner.lock() != texture) {
    release(e);
    e = Entry{};
  }
  e.owner = texture;
  if (texture->isRenderTarget()) {
    // Only the size counts here, not the revision, as the picture is drawn on the GPU. Going from
    // 256x256 to 512x256 replaces all three objects, so names handed out earlier become invalid.
    if (e.texture && e.width == texture->width() && e.height == texture->height()) return e;
    release(e);
    e.width = texture->width();
    e.height = texture->height();
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &e.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, e.width, e.height);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.depth);
    // Building a target leaves the default framebuffer bound, so a caller must bind its own after
    // asking for the entry, not before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return e;
  }
  // A new entry has no texture yet, so its revision alone can't show that it is current.
  if (e.texture && e.revision == texture->revision()) return e;
  if (!e.texture) glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  // Texture rows are stored top row first; GL's t runs bottom-up, so v = 0 samples the first
  // stored row, which is the top of the image: uvs with v down read the image upright.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels().data());
  // The upload replaces only level 0; the smaller levels would keep the old picture.
  glGenerateMipmap(GL_TEXTURE_2D);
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

GLuint GlTextureCache::texture(const TexturePtr& texture) {
  if (!texture) return white_;
  return entry(texture).texture;
}

GLuint GlTextureCache::framebuffer(const TexturePtr& texture) {
  // 0 is also OpenGL's name for the default framebuffer.
  if (!texture || !texture->isRenderTarget()) return 0;
  return entry(texture).framebuffer;
}

void GlTextureCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      release(it->second);
      // Erasing invalidates the iterator, so the loop continues from the one erase returns.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fm
