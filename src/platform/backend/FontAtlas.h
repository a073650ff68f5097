// Glyphs of DejaVu Sans (regular and bold) rasterised with stb_truetype into one single-channel
// atlas, at a few pixel sizes so that text of any size is drawn from glyphs at most twice as big
// as needed (smooth under bilinear filtering). Latin-1 plus the rupee sign, bullet and arrows.
// The rasterised atlas is kept in a cache folder between runs (FontAtlasData).
#pragma once

#include "platform/backend/FontAtlasData.h"
#include "platform/backend/GlApi.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fm {

class Log;

class FontAtlas {
 public:
  // One glyph quad: corners in canvas units relative to the pen (x right, y up) and atlas uvs.
  struct Quad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;  // uvMin at the quad's top-left corner
  };

  // Loads the fonts from where Debian puts them, the atlas from `cacheDir` when it holds a sound
  // copy (empty: no cache); on failure a warning is logged and valid() is false.
  explicit FontAtlas(Log& log, const std::filesystem::path& cacheDir = {});
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  bool valid() const { return texture_ != 0; }
  GLuint texture() const { return texture_; }

  // Lays out `text` (UTF-8) as glyph quads at `fontSize` canvas units, drawn at `pixelsPerUnit`.
  // Lines break at '\n' and, when `wrapWidth` > 0, between words to stay within it. Each line's
  // quads are relative to the top-left of that line; `lineWidths` gets each line's width and
  // `lineHeight` the distance between lines, in canvas units.
  void layout(std::string_view text, float fontSize, bool bold, float pixelsPerUnit, float wrapWidth,
              std::vector<std::vector<Quad>>& lines, std::vector<float>& lineWidths, float& lineHeight) const;

 private:
  using Glyph = FontAtlasData::Glyph;
  using Face = FontAtlasData::Face;
  const Face& pick(bool bold, float pixels) const;

  std::vector<Face> regular_, bold_;
  GLuint texture_ = 0;
};

}  // namespace fm
