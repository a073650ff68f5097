/*
 * Finds two font files, packs their glyphs at three sizes into one bitmap and uploads it as an
 * OpenGL texture, then turns text into textured quads. The constructor does all the loading and
 * creates the texture last, so an early return leaves texture_ at 0 and layout gives back no
 * lines. layout picks a face by on-screen size, decodes the text one code point at a time and
 * moves a pen along, breaking lines as it goes. Creating and deleting the texture need a current
 * GL context.
 */
#include "platform/backend/FontAtlas.h"

#include <fstream>
#include <iterator>

// The real rectangle packer first, so stb_truetype packs with it rather than its fallback.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/services/Log.h"

namespace fm {

namespace {

constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 2048;
// Ascending order matters: faces are stored in this order and pick takes the first one large
// enough.
constexpr float kPixelHeights[] = {16, 32, 64};

struct Range {
  int first, count;
};
// First code point and count: {32, 95} covers 32 to 126, which includes the '?' that layout falls
// back on.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2022, 1}, {0x2190, 4}, {0x20B9, 1}};

// A file that cannot be opened yields an empty vector, which the constructor reports.
std::vector<unsigned char> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes one UTF-8 sequence at `i`; malformed bytes come out as '?'.
char32_t nextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // Number of continuation bytes, read from the lead byte; a stray continuation byte (0x80 to
  // 0xBF) gives -1.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'?';
  // Keeps the payload bits of the lead byte. For 0xC3 0xA9: 0xC3 & 0x1F = 3, then 3 * 64 + 0x29 =
  // 233.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call decodes it on its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return U'?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

std::filesystem::path FontAtlas::findFont(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/TTF", "/usr/local/share/fonts"}) {
    std::filesystem::path p = std::filesystem::path(dir) / file;
    // Given an error code, exists() reports failure instead of throwing, and the search goes on.
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

FontAtlas::FontAtlas(Log& log) {
  // Must outlive the packing loop, since stbtt_fontinfo points into these bytes.
  std::vector<unsigned char> files[2];
  for (int b = 0; b < 2; ++b) {
    const auto path = findFont(b == 1);
    if (path.empty()) {
      log.warning(std::string("RENDER: DejaVu Sans") + (b ? " Bold" : "") +
                  " not found; install the fonts-dejavu-core package. Texts are not drawn");
      return;
    }
    files[b] = readFile(path);
    if (files[b].empty()) {
      log.warning("RENDER: cannot read " + path.string() + "; texts are not drawn");
      return;
    }
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr)) {
    log.warning("RENDER: cannot start the font atlas; texts are not drawn");
    return;
  }
  for (int b = 0; b < 2; ++b) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, files[b].data(), stbtt_GetFontOffsetForIndex(files[b].data(), 0))) {
      log.warning("RENDER: the DejaVu font file is not a font; texts are not drawn");
      stbtt_PackEnd(&pack);
      return;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    for (float px : kPixelHeights) {
      Face face;
      face.pixelHeight = px;
      // Glyphs scaled so that the em square is `px` high, as font sizes usually mean.
      const float scale = stbtt_ScaleForMappingEmToPixels(&info, px);
      face.ascent = ascent * scale;
      face.lineHeight = (ascent - descent + gap) * scale;
      for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(r.count);
        stbtt_pack_range range{};
        // stb_truetype takes a plain size as the ascent-to-descent height; this macro makes it the
        // em height, matching the scale used for the metrics above.
        range.font_size = STBTT_POINT_SIZE(px);
        range.first_unicode_codepoint_in_range = r.first;
        range.num_chars = r.count;
        range.chardata_for_range = chars.data();
        if (!stbtt_PackFontRanges(&pack, files[b].data(), 0, &range, 1)) {
          log.warning("RENDER: the font atlas is full; some glyphs are missing");
        }
        for (int k = 0; k < r.count; ++k) {
          const stbtt_packedchar& c = chars[k];
          Glyph g;
          g.offsetMin = {c.xoff, c.yoff};
          g.offsetMax = {c.xoff2, c.yoff2};
          // Pixel positions become 0..1 texture coordinates: x 512 of 2048 gives 0.25.
          g.uvMin = {c.x0 / float(kAtlasWidth), c.y0 / float(kAtlasHeight)};
          g.uvMax = {c.x1 / float(kAtlasWidth), c.y1 / float(kAtlasHeight)};
          g.advance = c.xadvance;
          face.glyphs[static_cast<char32_t>(r.first + k)] = g;
        }
      }
      (b ? bold_ : regular_).push_back(std::move(face));
    }
  }
  stbtt_PackEnd(&pack);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
               pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

const FontAtlas::Face& FontAtlas::pick(bool bold, float pixels) const {
  const auto& faces = bold ? bold_ : regular_;
  // Allows about 11% enlargement before taking the next size: 35 pixels wants at least 31.5 and
  // gets 32, while 36 wants 32.4 and gets 64.
  for (const Face& f : faces)
    if (f.pixelHeight >= pixels * 0.9f) return f;
  // Larger text is stretched from the biggest face. The list is non-empty once valid() holds,
  // which layout checks first.
  return faces.back();
}

void FontAtlas::layout(std::string_view text, float fontSize, bool bold, float pixelsPerUnit, float wrapWidth,
                       std::vector<std::vector<Quad>>& lines, std::vector<float>& lineWidths,
                       float& lineHeight) const {
  lines.clear();
  lineWidths.clear();
  lineHeight = 0;
  if (!valid()) return;
  const Face& face = pick(bold, fontSize * pixelsPerUnit);
  // 24 units at 2 pixels per unit asks for 48 pixels and takes the 64 face, so s becomes 24 / 64 =
  // 0.375.
  const float s = fontSize / face.pixelHeight;  // canvas units per atlas pixel
  lineHeight = face.lineHeight * s;
  const Glyph* fallback = nullptr;
  if (auto it = face.glyphs.find(U'?'); it != face.glyphs.end()) fallback = &it->second;

  // Words with the pen position at which each glyph starts, so wrapping can move whole words.
  lines.emplace_back();
  lineWidths.push_back(0);
  float pen = 0;
  std::size_t wordStart = 0;  // index into the current line of the current word's first quad
  float wordPen = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = nextCodepoint(text, i);
    if (cp == U'\n') {
      lines.emplace_back();
      lineWidths.push_back(0);
      pen = 0;
      wordStart = 0;
      wordPen = 0;
      continue;
    }
    auto it = face.glyphs.find(cp);
    const Glyph* g = it != face.glyphs.end() ? &it->second : fallback;
    if (!g) continue;
    if (cp == U' ') {
      // A space makes no quad; the next word starts after it. The line's width is left alone, so
      // trailing spaces do not count.
      pen += g->advance * s;
      wordStart = lines.back().size();
      wordPen = pen;
      continue;
    }
    const float advance = g->advance * s;
    // Wraps only if an earlier space moved wordPen; a single word wider than wrapWidth runs over.
    // With a wrap of 10 and advances of 2, "abc def" has d at 8 and e reaching 12, so d moves down
    // to 0 and e follows at 2.
    if (wrapWidth > 0 && pen + advance > wrapWidth + 0.01f && wordPen > 0) {
      // Move the current word to a new line.
      std::vector<Quad> moved(lines.back().begin() + static_cast<std::ptrdiff_t>(wordStart),
                              lines.back().end());
      lines.back().resize(wordStart);
      // Measured again because the moved word may already have widened this line.
      float width = 0;
      for (const Quad& q : lines.back()) width = std::max(width, q.max.x);
      lineWidths.back() = width;
      for (Quad& q : moved) {
        q.min.x -= wordPen;
        q.max.x -= wordPen;
      }
      pen -= wordPen;
      lines.push_back(std::move(moved));
      lineWidths.push_back(pen);
      wordStart = 0;
      wordPen = 0;
    }
    Quad q;
    // Atlas offsets are y down from the baseline; the block's top is `ascent` above it.
    q.min = {pen + g->offsetMin.x * s, -(face.ascent + g->offsetMax.y) * s};
    // The y bounds trade places because the axis flips: with s 1, ascent 30 and offsets -20 to 0,
    // the quad spans y -30 to -10.
    q.max = {pen + g->offsetMax.x * s, -(face.ascent + g->offsetMin.y) * s};
    q.uvMin = {g->uvMin.x, g->uvMin.y};
    q.uvMax = {g->uvMax.x, g->uvMax.y};
    lines.back().push_back(q);
    pen += advance;
    lineWidths.back() = pen;
  }
}

}  // namespace fm
