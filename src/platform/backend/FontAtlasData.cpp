/*
 * Builds the glyph atlas from the two font files, or takes it back from the cache file. obtain()
 * drives it: readFonts() loads both files, cacheKey() hashes them with the packing constants, and
 * load() is tried before rasterise() and save(). The fonts are read even when the cache is good,
 * since the key comes from their contents. save() and load() walk the same sequence of bytes, so
 * they must change together. Failures come back as an empty optional or false, with the reason
 * logged or handed to the caller.
 */
#include "platform/backend/FontAtlasData.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

// The real rectangle packer first, so stb_truetype packs with it rather than its fallback.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/services/Log.h"

namespace fm {

namespace {

// Glyphs are packed into this width; the atlas is as tall as the packed glyphs need (about 1000
// rows), which halves its texture against a square one.
constexpr int kAtlasWidth = 2048;
// Height of the sheet packed into, cut down to the used rows afterwards; load() refuses anything
// taller.
constexpr int kMaxAtlasHeight = 2048;
// Empty pixels between neighbouring glyphs, so bilinear filtering at a glyph's edge does not pick
// up the next one.
constexpr int kPadding = 2;
constexpr float kPixelHeights[] = {16, 32, 64};

struct Range {
  int first, count;
};
// First code point and count: {32, 95} is 32 to 126. Together 197 glyphs a face, so 1182 over
// three sizes and two styles, all sharing one sheet.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2022, 1}, {0x2190, 4}, {0x20B9, 1}};

// Raised whenever the file layout or the way glyphs are rasterised changes.
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'F', 'M', 'F', 'O', 'N', 'T', 'S', '\0'};
// Sanity limits for a file's counts, far above what rasterising makes.
constexpr std::uint32_t kMaxFaces = 16, kMaxGlyphs = 4096;

// The whole file in one read; empty when it cannot be read.
std::vector<unsigned char> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return {};
  // The stream was opened at its end, so the position is the size; -1 on failure and 0 for an
  // empty file both give an empty result.
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

std::filesystem::path findFont(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/TTF", "/usr/local/share/fonts"}) {
    std::filesystem::path p = std::filesystem::path(dir) / file;
    std::error_code ec;
    // The first directory holding the file wins. With an error code, exists() does not throw, and
    // a directory that cannot be examined counts as not having it.
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

// A 64-bit hash eight bytes at a time (a few GB/s): enough to tell a changed or damaged file, not
// meant to stand up to anyone forging one.
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t h = 0x9E3779B97F4A7C15ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  auto mix = [&h](std::uint64_t w) {
    h ^= w;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    mix(w);
  }
  // The last 0 to 7 bytes, filled up with zeros. Mixing in the size keeps inputs apart that differ
  // only by trailing zeros: three bytes and the same three plus a zero give one tail but sizes 3
  // and 4.
  std::uint64_t tail = 0;
  std::memcpy(&tail, p + i, size - i);
  mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
  return h;
}

class Writer {
 public:
  // Appends the value's raw bytes in the machine's own byte order, so T must be plain data without
  // pointers or padding.
  template <class T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  }
  std::vector<unsigned char> bytes;
};

// Walks over bytes it does not own, which must outlive it. A take() that asks for more than is
// left fails and moves nothing.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : p_(data), left_(size) {}
  template <class T>
  bool take(T& v) {
    if (left_ < sizeof v) return false;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    left_ -= sizeof v;
    return true;
  }
  const unsigned char* here() const { return p_; }
  std::size_t left() const { return left_; }

 private:
  const unsigned char* p_;
  std::size_t left_;
};

}  // namespace

// Floats are compared exactly, as a cached copy must match bit for bit what was stored. Faces are
// compared in order, but glyphs are looked up by code point because two equal maps may iterate
// differently; equal sizes make the one-way lookup enough.
bool FontAtlasData::operator==(const FontAtlasData& o) const {
  auto sameFaces = [](const std::vector<Face>& a, const std::vector<Face>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t f = 0; f < a.size(); ++f) {
      if (a[f].pixelHeight != b[f].pixelHeight || a[f].ascent != b[f].ascent ||
          a[f].lineHeight != b[f].lineHeight || a[f].glyphs.size() != b[f].glyphs.size())
        return false;
      for (const auto& [cp, g] : a[f].glyphs) {
        const auto it = b[f].glyphs.find(cp);
        if (it == b[f].glyphs.end()) return false;
        const Glyph& h = it->second;
        if (g.offsetMin != h.offsetMin || g.offsetMax != h.offsetMax || g.uvMin != h.uvMin ||
            g.uvMax != h.uvMax || g.advance != h.advance)
          return false;
      }
    }
    return true;
  };
  return width == o.width && height == o.height && pixels == o.pixels && sameFaces(regular, o.regular) &&
         sameFaces(bold, o.bold);
}

std::optional<FontAtlasData::Fonts> FontAtlasData::readFonts(Log& log) {
  Fonts fonts;
  for (int b = 0; b < 2; ++b) {
    const auto path = findFont(b == 1);
    if (path.empty()) {
      log.warning(std::string("RENDER: DejaVu Sans") + (b ? " Bold" : "") +
                  " not found; install the fonts-dejavu-core package. Texts are not drawn");
      return std::nullopt;
    }
    auto& bytes = b ? fonts.bold : fonts.regular;
    bytes = readFile(path);
    if (bytes.empty()) {
      log.warning("RENDER: cannot read " + path.string() + "; texts are not drawn");
      return std::nullopt;
    }
  }
  return fonts;
}

// Each hash seeds the next, so order counts: swapping the two fonts gives another key. A new
// constant that affects the packing has to be added to this chain, or old cache files would still
// be accepted.
std::uint64_t FontAtlasData::cacheKey(const Fonts& fonts) {
  std::uint64_t h = hashBytes(&kFormatVersion, sizeof kFormatVersion);
  h = hashBytes(fonts.regular.data(), fonts.regular.size(), h);
  h = hashBytes(fonts.bold.data(), fonts.bold.size(), h);
  const int layout[] = {kAtlasWidth, kMaxAtlasHeight, kPadding};
  h = hashBytes(layout, sizeof layout, h);
  h = hashBytes(kPixelHeights, sizeof kPixelHeights, h);
  return hashBytes(kRanges, sizeof kRanges, h);
}

std::optional<FontAtlasData> FontAtlasData::rasterise(const Fonts& fonts, Log& log) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasWidth) * kMaxAtlasHeight, 0);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasWidth, kMaxAtlasHeight, 0, kPadding, nullptr)) {
    log.warning("RENDER: cannot start the font atlas; texts are not drawn");
    return std::nullopt;
  }
  FontAtlasData data;
  int usedRows = 1;
  for (int b = 0; b < 2; ++b) {
    const std::vector<unsigned char>& file = b ? fonts.bold : fonts.regular;
    stbtt_fontinfo info;
    // An empty file is ruled out first, as stb_truetype reads the header without knowing the
    // buffer's length.
    const int offset = file.empty() ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) {
      log.warning("RENDER: the DejaVu font file is not a font; texts are not drawn");
      stbtt_PackEnd(&pack);
      return std::nullopt;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    for (float px : kPixelHeights) {
      Face face;
      face.pixelHeight = px;
      // Glyphs scaled so that the em square is `px` high, as font sizes usually mean.
      const float scale = stbtt_ScaleForMappingEmToPixels(&info, px);
      face.ascent = ascent * scale;
      // The descent is negative below the baseline, so subtracting it adds: ascent 1600, descent
      // -400 and gap 0 make 2000 font units before scaling.
      face.lineHeight = (ascent - descent + gap) * scale;
      for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(r.count);
        stbtt_pack_range range{};
        // The macro marks the size as an em size, matching `scale` above. A plain px would mean
        // ascent to descent, and the glyphs would not fit the face's metrics.
        range.font_size = STBTT_POINT_SIZE(px);
        range.first_unicode_codepoint_in_range = r.first;
        range.num_chars = r.count;
        range.chardata_for_range = chars.data();
        // Glyphs that found no room keep the zeros `chars` started with: an empty quad with no
        // advance. The atlas is still made.
        if (!stbtt_PackFontRanges(&pack, file.data(), 0, &range, 1))
          log.warning("RENDER: the font atlas is full; some glyphs are missing");
        for (int k = 0; k < r.count; ++k) {
          const stbtt_packedchar& c = chars[k];
          Glyph g;
          g.offsetMin = {c.xoff, c.yoff};
          g.offsetMax = {c.xoff2, c.yoff2};
          // Atlas pixels for now: the height is known once every glyph is packed.
          g.uvMin = {c.x0, c.y0};
          g.uvMax = {c.x1, c.y1};
          g.advance = c.xadvance;
          usedRows = std::max(usedRows, c.y1 + kPadding);
          face.glyphs[static_cast<char32_t>(r.first + k)] = g;
        }
      }
      (b ? data.bold : data.regular).push_back(std::move(face));
    }
  }
  stbtt_PackEnd(&pack);
  data.width = kAtlasWidth;
  // Rounded up to a multiple of four: 1001 used rows become 1004.
  data.height = std::min(kMaxAtlasHeight, (usedRows + 3) / 4 * 4);
  // Cuts off the unused rows at the bottom; this works only because the sheet's width stays the
  // same.
  pixels.resize(static_cast<std::size_t>(data.width) * data.height);
  data.pixels = std::move(pixels);
  const glm::vec2 size(data.width, data.height);
  for (auto* faces : {&data.regular, &data.bold})
    for (Face& f : *faces)
      for (auto& [cp, g] : f.glyphs) {
        // Only now is the final height known. Pixel column 512 of 2048 becomes u = 0.25.
        g.uvMin /= size;
        g.uvMax /= size;
      }
  return data;
}

bool FontAtlasData::save(const std::filesystem::path& file, std::uint64_t key, std::string& error) const {
  Writer w;
  // A glyph takes 40 bytes (code point and nine floats), so 1182 of them need 47,280 and fit in
  // the extra 64 KiB.
  w.bytes.reserve(pixels.size() + 64 * 1024);
  for (char c : kMagic) w.put(c);
  w.put(kFormatVersion);
  w.put(key);
  w.put(static_cast<std::uint32_t>(width));
  w.put(static_cast<std::uint32_t>(height));
  for (const auto* faces : {&regular, &bold}) {
    w.put(static_cast<std::uint32_t>(faces->size()));
    for (const Face& f : *faces) {
      w.put(f.pixelHeight);
      w.put(f.ascent);
      w.put(f.lineHeight);
      w.put(static_cast<std::uint32_t>(f.glyphs.size()));
      for (const auto& [cp, g] : f.glyphs) {
        w.put(static_cast<std::uint32_t>(cp));
        const float v[] = {g.offsetMin.x, g.offsetMin.y, g.offsetMax.x, g.offsetMax.y, g.uvMin.x,
                           g.uvMin.y,     g.uvMax.x,     g.uvMax.y,     g.advance};
        w.put(v);
      }
    }
  }
  w.bytes.insert(w.bytes.end(), pixels.begin(), pixels.end());
  // The hash is worked out before put() appends it, so it covers everything but itself.
  w.put(hashBytes(w.bytes.data(), w.bytes.size()));

  // Written beside and renamed over, so a reader never meets half a file (and two games starting
  // at once each write their own).
  std::error_code ec;
  // A failure here is not checked: it shows when the file below cannot be opened.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path part = file.string() + ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
    // Closed before the test, so that a failure to flush the last bytes is caught too.
    out.close();
    if (!out) {
      error = "cannot write " + part.string();
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    // The message is taken before remove(), which overwrites `ec`.
    error = "cannot rename " + part.string() + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

std::optional<FontAtlasData> FontAtlasData::load(const std::filesystem::path& file, std::uint64_t key,
                                                 std::string& why) {
  const std::vector<unsigned char> bytes = readFile(file);
  // Room for the magic and the checksum at least, so the subtractions of 8 below cannot wrap and
  // the magic can be read in full.
  if (bytes.size() < sizeof kMagic + 8) {
    why = bytes.empty() ? "it is empty" : "it is truncated";
    return std::nullopt;
  }
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - 8, 8);
  // Checked before any field is read, so damage is reported as damage and not as a strange count.
  if (stored != hashBytes(bytes.data(), bytes.size() - 8)) {
    why = "its checksum does not match (damaged or truncated)";
    return std::nullopt;
  }
  // The checksum is left out, so what remains after the faces is pixels alone.
  Reader r(bytes.data(), bytes.size() - 8);
  char magic[sizeof kMagic];
  for (char& c : magic)
    if (!r.take(c)) break;
  std::uint32_t version = 0;
  std::uint64_t fileKey = 0;
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.take(version) || version != kFormatVersion) {
    why = "it is not a font atlas of this version";
    return std::nullopt;
  }
  if (!r.take(fileKey) || fileKey != key) {
    why = "it was made from other fonts";
    return std::nullopt;
  }
  FontAtlasData data;
  std::uint32_t w = 0, h = 0;
  if (!r.take(w) || !r.take(h) || w == 0 || h == 0 || w > kAtlasWidth || h > kMaxAtlasHeight) {
    why = "its size is out of range";
    return std::nullopt;
  }
  data.width = static_cast<int>(w);
  data.height = static_cast<int>(h);
  for (auto* faces : {&data.regular, &data.bold}) {
    std::uint32_t count = 0;
    if (!r.take(count) || count == 0 || count > kMaxFaces) {
      why = "its faces are out of range";
      return std::nullopt;
    }
    for (std::uint32_t f = 0; f < count; ++f) {
      Face face;
      std::uint32_t glyphs = 0;
      if (!r.take(face.pixelHeight) || !r.take(face.ascent) || !r.take(face.lineHeight) || !r.take(glyphs) ||
          glyphs > kMaxGlyphs) {
        why = "a face is out of range";
        return std::nullopt;
      }
      for (std::uint32_t g = 0; g < glyphs; ++g) {
        std::uint32_t cp = 0;
        float v[9];
        if (!r.take(cp) || !r.take(v)) {
          why = "it is truncated";
          return std::nullopt;
        }
        face.glyphs[static_cast<char32_t>(cp)] =
            Glyph{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}, v[8]};
      }
      faces->push_back(std::move(face));
    }
  }
  // Neither missing nor surplus bytes are accepted.
  if (r.left() != static_cast<std::size_t>(w) * h) {
    why = "its pixels do not fill the atlas";
    return std::nullopt;
  }
  data.pixels.assign(r.here(), r.here() + r.left());
  return data;
}

std::optional<FontAtlasData> FontAtlasData::obtain(const std::filesystem::path& cacheDir, Log& log) {
  const auto fonts = readFonts(log);
  if (!fonts) return std::nullopt;
  if (cacheDir.empty()) return rasterise(*fonts, log);
  const std::uint64_t key = cacheKey(*fonts);
  const std::filesystem::path file = cacheDir / kCacheFile;
  std::error_code ec;
  // Asked first so that a first run, with no cache yet, logs no warning.
  if (std::filesystem::exists(file, ec)) {
    std::string why;
    if (auto cached = load(file, key, why)) return cached;
    log.warning("RENDER: the font cache " + file.string() + " is not usable (" + why + "); rebuilding it");
  }
  auto data = rasterise(*fonts, log);
  std::string error;
  // A failed save costs only the next start's time; the atlas is returned all the same.
  if (data && !data->save(file, key, error))
    log.warning("RENDER: cannot keep the font atlas for the next start (" + error + ")");
  return data;
}

}  // namespace fm
