// What the font atlas is made of, apart from its texture: the glyph metrics of each face and the
// atlas pixels (one byte each). Rasterising them takes about 20 ms on a desktop core, so they are
// kept on disk between runs (obtain()). A cache file is a copy of exactly what rasterising gives:
// it is keyed by a hash of the font files and of the atlas layout, and checked whole (size, layout,
// a checksum of every byte) before it is used; a damaged or stale one is rebuilt and rewritten,
// with a log line, so the cache never changes what is drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fm {

class Log;

struct FontAtlasData {
  struct Glyph {
    glm::vec2 offsetMin, offsetMax;  // atlas pixels relative to the pen, y down
    glm::vec2 uvMin, uvMax;
    float advance = 0;
  };
  struct Face {
    float pixelHeight = 0;
    float ascent = 0, lineHeight = 0;  // atlas pixels
    std::unordered_map<char32_t, Glyph> glyphs;
  };

  int width = 0, height = 0;
  std::vector<Face> regular, bold;
  std::vector<std::uint8_t> pixels;  // width * height, row 0 at the top

  bool operator==(const FontAtlasData& other) const;

  // The fonts' file contents (regular, bold).
  struct Fonts {
    std::vector<unsigned char> regular, bold;
  };
  // Reads DejaVu Sans and its bold face from where Debian puts them; empty with a warning when missing.
  static std::optional<Fonts> readFonts(Log& log);
  // Rasterises every face; empty with a warning when a file is not a font.
  static std::optional<FontAtlasData> rasterise(const Fonts& fonts, Log& log);
  // What a cache file must be keyed by: the fonts and the layout they are rasterised into.
  static std::uint64_t cacheKey(const Fonts& fonts);

  // From `cacheDir` when a sound copy for these fonts is there, else rasterised and stored there
  // (when `cacheDir` is empty, rasterised only). A cache that cannot be written is logged once;
  // the atlas is still made.
  static std::optional<FontAtlasData> obtain(const std::filesystem::path& cacheDir, Log& log);

  // The cache file itself. load() gives the reason it refused the file in `why`.
  static std::optional<FontAtlasData> load(const std::filesystem::path& file, std::uint64_t key,
                                           std::string& why);
  bool save(const std::filesystem::path& file, std::uint64_t key, std::string& error) const;
  static constexpr const char* kCacheFile = "fontatlas.bin";
};

}  // namespace fm
