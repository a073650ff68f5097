// GPU copies of textures, shared by the scene and UI renderers: CPU textures are uploaded (again
// when their revision changes) and render targets get a colour texture, and a depth buffer and a
// framebuffer while cameras draw into them. Entries of textures that no longer exist are freed by
// collect().
#pragma once

#include "platform/backend/GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Texture.h"

namespace fm {

class GlTextureCache {
 public:
  GlTextureCache();
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL texture for `texture` (a 1x1 white one for null).
  GLuint texture(const TexturePtr& texture);
  // The framebuffer of a render-target texture (0 for anything else), made with its depth buffer
  // when first asked for.
  GLuint framebuffer(const TexturePtr& texture);
  // Render targets holding a depth buffer.
  int depthBuffers() const;
  GLuint white() const { return white_; }
  // Frees the GPU copies of textures that have been destroyed. Call once a frame.
  void collect();
  // Frees the GPU copies of textures, render targets aside, that are not among `keep`: each is
  // uploaded again when next asked for. Render targets keep their pictures and let go of their
  // depth buffers and framebuffers, made again when a camera next draws into them: the menu's
  // pictures are drawn once and shown all run, and their depth buffers were 2.4 MB of every drive.
  void releaseUnused(const std::unordered_set<const Texture*>& keep);

  // RGBA8 pixels halved each way (odd sizes round down, as GL's levels do), a 2 x 2
  // box filter: the next mipmap level. Mipmaps are made on the CPU because a software rasteriser
  // compiles a shader of its own for glGenerateMipmap, tens of milliseconds at every start.
  static std::vector<std::uint8_t> halve(const std::uint8_t* rgba, int width, int height, int& halfWidth,
                                         int& halfHeight);
  // Uploads `rgba` as level 0 of the bound 2D texture with its mipmap levels down to 1 x 1.
  static void uploadWithMipmaps(const std::uint8_t* rgba, int width, int height);

 private:
  struct Entry {
    std::weak_ptr<Texture> owner;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    bool renderTarget = false;
  };
  Entry& entry(const TexturePtr& texture);
  static void release(Entry& e);
  static void releaseDepth(Entry& e);

  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace fm
