/*
 * Uploads a glyph atlas as a one-channel OpenGL texture and lays text out as quads that refer to
 * it. The constructor and destructor make GL calls, so both need the context current. layout picks
 * a face for the on-screen size, decodes the text one code point at a time and places glyphs along
 * a pen, moving a whole word down when it passes the wrap width.
 */
#include "platform/backend/FontAtlas.h"

#include <algorithm>

#include "platform/services/Log.h"

namespace fm {

namespace {

// Decodes one UTF-8 sequence at `i`; malformed bytes come out as '?'.
char32_t nextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'?';
  // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 1F, which
  // gives 3, then 3 * 64 + 41 = 233.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so it is decoded next in its own right.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return U'?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

FontAtlas::FontAtlas(Log& log, const std::filesystem::path& cacheDir) {
  auto data = FontAtlasData::obtain(cacheDir, log);
  if (!data) return;
  regular_ = std::move(data->regular);
  bold_ = std::move(data->bold);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are packed at one byte a pixel; the default alignment of 4 would skew widths not
  // divisible by four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, data->width, data->height, 0, GL_RED, GL_UNSIGNED_BYTE,
               data->pixels.data());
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
  // The first face that fits wins, so for 20 pixels one of 18 will do; otherwise the last is
  // taken, which needs a non-empty list.
  for (const Face& f : faces)
    if (f.pixelHeight >= pixels * 0.9f) return f;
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
      pen += g->advance * s;
      wordStart = lines.back().size();
      wordPen = pen;
      continue;
    }
    const float advance = g->advance * s;
    // Wrap at 100, word begun at 60, pen at 95, advance 10: 105 is too wide, so the word shifts
    // left by 60 and the pen goes to 35. A word with no space before it on its line has wordPen 0
    // and runs over instead.
    if (wrapWidth > 0 && pen + advance > wrapWidth + 0.01f && wordPen > 0) {
      // Move the current word to a new line.
      std::vector<Quad> moved(lines.back().begin() + static_cast<std::ptrdiff_t>(wordStart),
                              lines.back().end());
      lines.back().resize(wordStart);
      float width = 0;
      // The old width still counts the word that is leaving, so it is measured again from the
      // quads that stay.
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
    // With ascent 20, scale 1 and y offsets -15 to 0, the quad spans y -20 to -5, below the line's
    // top at 0.
    Quad q;
    // Atlas offsets are y down from the baseline; the block's top is `ascent` above it.
    q.min = {pen + g->offsetMin.x * s, -(face.ascent + g->offsetMax.y) * s};
    q.max = {pen + g->offsetMax.x * s, -(face.ascent + g->offsetMin.y) * s};
    q.uvMin = {g->uvMin.x, g->uvMin.y};
    q.uvMax = {g->uvMax.x, g->uvMax.y};
    lines.back().push_back(q);
    pen += advance;
    lineWidths.back() = pen;
  }
}

}  // namespace fm
