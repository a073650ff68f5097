#include "platform/backend/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "platform/backend/GlStream.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/TextureLibrary.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAlphaOnly;
uniform vec2 uCanvasSize;
out vec2 vUv;
out vec4 vColor;
out float vAlphaOnly;
void main() {
  vUv = aUv;
  vColor = aColor;
  vAlphaOnly = aAlphaOnly;
  gl_Position = vec4(aPosition / uCanvasSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures and glyphs draw in batches of their own, each with its own program: on a software
// rasteriser both sides of a branch run, and a UI covering a third of the screen then paid for two
// texture reads a pixel.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vAlphaOnly;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

// Plain colours (panels, the dimming behind a notice, the focus frame) read no texture: a layer
// over the whole screen is a texture read per pixel for nothing, 4 ms of a frame on two threads.
const char* kSolidFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vAlphaOnly;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

const char* kGlyphFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vAlphaOnly;
uniform sampler2D uFont;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
}
)";

// How a control's image shows its state.
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledShade = 0.78f;
constexpr float kDisabledAlpha = 0.5f;
// The keyboard and gamepad focus.
constexpr glm::vec4 kFocusColour{1, 1, 1, 1};
constexpr glm::vec4 kFocusRim{0.05f, 0.05f, 0.08f, 0.85f};

glm::u8vec4 toBytes(const glm::vec4& c) {
  const glm::vec4 k = glm::clamp(c, glm::vec4(0), glm::vec4(1)) * 255.0f + 0.5f;
  return {static_cast<std::uint8_t>(k.r), static_cast<std::uint8_t>(k.g), static_cast<std::uint8_t>(k.b),
          static_cast<std::uint8_t>(k.a)};
}

// The point where a ray from the centre of the unit square at `degrees` clockwise from up leaves it.
glm::vec2 squareEdge(float degrees) {
  // Sine goes to x and cosine to y, so 0 is up and angles grow clockwise. Dividing by the larger
  // component stretches the ray to the nearest side: 45 degrees gives the corner (1, 1), 90 gives
  // (1, 0.5). That component is at least 0.707, so the division cannot fail.
  const float a = glm::radians(degrees);
  const glm::vec2 dir(std::sin(a), std::cos(a));
  const float t = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
  return glm::vec2(0.5f) + dir * t;
}

// The drop shadow: a rounded rectangle blurred over the outer half of a small texture, drawn nine-
// sliced so that any size keeps the same soft edge.
constexpr int kShadowSize = 64;
constexpr float kShadowAlpha = 0.45f;

std::vector<std::uint8_t> shadowPicture() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kShadowSize) * kShadowSize * 4, 255);
  const float half = kShadowSize / 2.0f;
  for (int y = 0; y < kShadowSize; ++y)
    for (int x = 0; x < kShadowSize; ++x) {
      // Distance outside a rectangle inset 20 texels with 6-texel corners; fades out over 20 texels.
      const glm::vec2 q =
          glm::abs(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(half)) - glm::vec2(half - 20 - 6);
      const float d = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - 6;
      const float t = std::clamp(1.0f - (d + 4) / 22, 0.0f, 1.0f);
      pixels[(static_cast<std::size_t>(y) * kShadowSize + x) * 4 + 3] =
          static_cast<std::uint8_t>(t * t * 255);
    }
  return pixels;
}

}  // namespace

UiRenderer::UiRenderer(Log& log, GlTextureCache& textures, const std::filesystem::path& cacheDir)
    : log_(log),
      textures_(textures),
      program_(kUiVertex, kUiFragment, "UI", log),
      glyphProgram_(kUiVertex, kGlyphFragment, "UI text", log),
      solidProgram_(kUiVertex, kSolidFragment, "UI colour", log),
      font_(log, cacheDir),
      atlas_(textures),
      shadowPixels_(shadowPicture()),
      shadowOwner_(std::make_shared<int>(0)) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, alphaOnly)));
  glBindVertexArray(0);
}

// Needs the GL context still current, as does the atlas, whose destructor runs after this body.
UiRenderer::~UiRenderer() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::addTriangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
  if (batch_ != Batch::Pictures || texture != batchTexture_) {
    flush();
    batch_ = Batch::Pictures;
    batchTexture_ = texture;
  }
  vertices_.insert(vertices_.end(), {a, b, c});
}

void UiRenderer::addGlyphTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (batch_ != Batch::Glyphs) {
    flush();
    batch_ = Batch::Glyphs;
  }
  vertices_.insert(vertices_.end(), {a, b, c});
}

void UiRenderer::addSolidTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (batch_ != Batch::Solid) {
    flush();
    batch_ = Batch::Solid;
  }
  vertices_.insert(vertices_.end(), {a, b, c});
}

void UiRenderer::flush() {
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  streamToBuffer(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(Vertex), vboCapacity_);
  switch (batch_) {
    case Batch::Pictures:
      program_.use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : textures_.white());
      break;
    case Batch::Glyphs:
      glyphProgram_.use();
      break;
    case Batch::Solid:
      solidProgram_.use();
      break;
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

void UiRenderer::addImage(Engine& engine, const Image& image, const UiRect& rect) {
  glm::vec4 color = image.color();
  if (const auto* control = image.gameObject().getComponent<Selectable>(); control && control->enabled()) {
    if (!control->interactable()) {
      color = glm::vec4(glm::vec3(color) * kDisabledShade, color.a * kDisabledAlpha);
    } else if (control->pressed()) {
      color = glm::vec4(glm::vec3(color) * kPressedShade, color.a);
    }
  }
  if (color.a <= 0 || rect.size.x <= 0 || rect.size.y <= 0) return;
  TexturePtr sprite;
  if (!image.sprite().empty()) sprite = TextureLibrary::of(engine).find(image.sprite(), &engine.log());
  const UiAtlas::Region picture = atlas_.find(sprite);
  const GLuint texture = picture.texture;
  const bool solid = !sprite;
  // CPU textures keep their top row at v = 0; render targets have OpenGL's bottom row there.
  const bool flipped = sprite && sprite->isRenderTarget();
  const glm::u8vec4 c = toBytes(color);
  const bool sliced = image.fillMethod() == FillMethod::None && image.sliceBorder() > 0 && sprite;
  const std::optional<glm::u8vec4> slicedCentre =
      sliced && !sprite->isRenderTarget() ? uniformCentre(sprite, sprite->revision(), sprite->pixels(),
                                                          sprite->width(), sprite->height(), 0.25f)
                                          : std::nullopt;
  if (image.dropShadow() > 0 && dropShadows_) {
    // The shadow's middle is not blended where the image covers it opaquely (most of a panel's).
    std::optional<UiRect> covered;
    const bool upright = image.transform().localEulerAngles().z == 0;
    if (c.a == 255 && upright && solid && image.fillMethod() == FillMethod::None) covered = rect;
    if (c.a == 255 && slicedCentre && slicedCentre->a == 255) {
      const glm::vec2 b = glm::min(glm::vec2(image.sliceBorder()), rect.size * 0.5f);
      covered = UiRect{rect.min + b, rect.size - 2.0f * b};
    }
    addShadow(image, rect, color.a, covered);
  }
  // An image turns about its centre by its object's local roll, counter-clockwise on screen (map
  // markers that turn with what they show). Layout and hits keep the upright rectangle.
  const float roll = glm::radians(image.transform().localEulerAngles().z);
  const glm::vec2 turn{std::cos(roll), std::sin(roll)};
  const glm::vec2 centre = rect.center();
  // Position and uv of a point given as a fraction of the rectangle (0,0 lower left).
  auto at = [&](glm::vec2 f) {
    const glm::vec2 d = rect.min + f * rect.size - centre;
    const glm::vec2 p = centre + glm::vec2(d.x * turn.x - d.y * turn.y, d.x * turn.y + d.y * turn.x);
    return Vertex{p, picture.map({f.x, flipped ? f.y : 1.0f - f.y}), c, 0.0f};
  };
  const float fill = image.fillAmount();
  if (sliced) {
    addSliced(picture, rect.min, rect.max(), image.sliceBorder(), 0.25f, c, flipped, slicedCentre);
    return;
  }
  switch (image.fillMethod()) {
    case FillMethod::None:
    case FillMethod::Horizontal: {
      const float w = image.fillMethod() == FillMethod::Horizontal ? fill : 1.0f;
      if (w <= 0) return;
      if (solid) {
        addSolidTriangle(at({0, 0}), at({0, 1}), at({w, 1}));
        addSolidTriangle(at({0, 0}), at({w, 1}), at({w, 0}));
      } else {
        addTriangle(texture, at({0, 0}), at({0, 1}), at({w, 1}));
        addTriangle(texture, at({0, 0}), at({w, 1}), at({w, 0}));
      }
      break;
    }
    case FillMethod::Radial360: {
      if (fill <= 0) return;
      const float end = fill * 360.0f;
      // Fan from the centre through the square's corners up to the end angle.
      std::vector<glm::vec2> rim{squareEdge(0)};
      for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < end) rim.push_back(squareEdge(corner));
      rim.push_back(squareEdge(std::min(end, 360.0f)));
      const Vertex centre = at({0.5f, 0.5f});
      for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        if (solid)
          addSolidTriangle(centre, at(rim[i]), at(rim[i + 1]));
        else
          addTriangle(texture, centre, at(rim[i]), at(rim[i + 1]));
      }
      break;
    }
  }
}

void UiRenderer::addFocusFrame(const UiRect& rect) {
  // A white frame just outside the control, on a dark rim so that it shows on light and dark alike.
  constexpr float kWidth = 5, kRim = 2;
  auto frame = [&](float outset, float width, glm::vec4 colour) {
    const glm::vec2 lo = rect.min - glm::vec2(outset), hi = rect.max() + glm::vec2(outset);
    const glm::u8vec4 c = toBytes(colour);
    const glm::vec2 uv{0, 0};
    auto quad = [&](glm::vec2 a, glm::vec2 b) {
      const Vertex v00{a, uv, c, 0}, v11{b, uv, c, 0};
      const Vertex v01{{a.x, b.y}, uv, c, 0}, v10{{b.x, a.y}, uv, c, 0};
      addSolidTriangle(v00, v01, v11);
      addSolidTriangle(v00, v11, v10);
    };
    quad(lo, {hi.x, lo.y + width});
    quad({lo.x, hi.y - width}, hi);
    quad({lo.x, lo.y + width}, {lo.x + width, hi.y - width});
    quad({hi.x - width, lo.y + width}, {hi.x, hi.y - width});
  };
  frame(kWidth + kRim, kWidth + 2 * kRim, kFocusRim);
  frame(kWidth, kWidth, kFocusColour);
}

std::optional<glm::u8vec4> UiRenderer::uniformCentre(const std::shared_ptr<const void>& owner,
                                                     std::uint64_t revision,
                                                     const std::vector<std::uint8_t>& rgba, int width,
                                                     int height, float uvBorder) {
  auto& known = uniformCentres_[owner.get()];
  // A picture gone and another made at its address starts over.
  if (known.revision == revision && !known.owner.owner_before(owner) && !owner.owner_before(known.owner))
    return known.colour;
  known.revision = revision;
  known.owner = owner;
  known.colour.reset();
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
    return known.colour;
  // The texels the centre's smooth sampling reads, one more each side.
  auto span = [uvBorder](int size) {
    return std::pair<int, int>{std::max(0, static_cast<int>(std::floor(uvBorder * size)) - 1),
                               std::min(size - 1, static_cast<int>(std::ceil((1 - uvBorder) * size)))};
  };
  const auto [x0, x1] = span(width);
  const auto [y0, y1] = span(height);
  const std::uint8_t* first = &rgba[(static_cast<std::size_t>(y0) * width + x0) * 4];
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (!std::equal(first, first + 4, &rgba[(static_cast<std::size_t>(y) * width + x) * 4]))
        return known.colour;
  known.colour = glm::u8vec4(first[0], first[1], first[2], first[3]);
  return known.colour;
}

void UiRenderer::addSliced(const UiAtlas::Region& picture, glm::vec2 lo, glm::vec2 hi, float border,
                           float uvBorder, glm::u8vec4 color, bool flipped, std::optional<glm::u8vec4> centre,
                           std::optional<UiRect> hidden) {
  // A rectangle smaller than two corners shrinks its corners to fit.
  const glm::vec2 b = glm::min(glm::vec2(border), (hi - lo) * 0.5f);
  const float xs[4] = {lo.x, lo.x + b.x, hi.x - b.x, hi.x};
  const float ys[4] = {lo.y, lo.y + b.y, hi.y - b.y, hi.y};
  const float us[4] = {0, uvBorder, 1 - uvBorder, 1};
  auto vertex = [&](int i, int j) {
    // Canvas y runs up, a CPU texture's v down.
    const float v = flipped ? us[j] : 1 - us[j];
    return Vertex{{xs[i], ys[j]}, picture.map({us[i], v}), color, 0.0f};
  };
  // The middle, most of a panel's pixels, in one plain colour when the picture's middle is one.
  glm::u8vec4 middle{0};
  if (centre) {
    const glm::vec4 m = glm::vec4(color) * glm::vec4(*centre) / (255.0f * 255.0f);
    middle = toBytes(m);
  }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      if (i == 1 && j == 1 && centre) {
        if (middle.a == 0) continue;
        const auto plain = [&](glm::vec2 a, glm::vec2 z) {
          if (z.x <= a.x || z.y <= a.y) return;
          const Vertex v00{a, {0, 0}, middle, 0}, v01{{a.x, z.y}, {0, 0}, middle, 0};
          const Vertex v11{z, {0, 0}, middle, 0}, v10{{z.x, a.y}, {0, 0}, middle, 0};
          addSolidTriangle(v00, v01, v11);
          addSolidTriangle(v00, v11, v10);
        };
        const glm::vec2 a(xs[1], ys[1]), z(xs[2], ys[2]);
        if (!hidden) {
          plain(a, z);
          continue;
        }
        // What is left round the hidden part: bands below and above it, and beside it between them.
        const glm::vec2 hlo = glm::clamp(hidden->min, a, z), hhi = glm::clamp(hidden->max(), a, z);
        plain(a, {z.x, hlo.y});
        plain({a.x, hhi.y}, z);
        plain({a.x, hlo.y}, {hlo.x, hhi.y});
        plain({hhi.x, hlo.y}, {z.x, hhi.y});
        continue;
      }
      addTriangle(picture.texture, vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1));
      addTriangle(picture.texture, vertex(i, j), vertex(i + 1, j + 1), vertex(i + 1, j));
    }
}

void UiRenderer::addShadow(const Image& image, const UiRect& rect, float alpha,
                           std::optional<UiRect> covered) {
  // Below and a little to the right of the image, spreading as far as it is deep.
  const float depth = image.dropShadow();
  const glm::vec2 offset(depth * 0.25f, -depth * 0.6f);
  const glm::vec2 lo = rect.min + offset - glm::vec2(depth), hi = rect.max() + offset + glm::vec2(depth);
  // Each corner spans the spread and the image's own rounding, so the fade runs round the corner.
  const float corner = std::max(image.sliceBorder(), depth) + depth;
  addSliced(atlas_.own(&shadowPixels_, kShadowSize, kShadowSize, shadowPixels_), lo, hi, corner, 0.5f,
            toBytes({0, 0, 0, kShadowAlpha * alpha}), false,
            uniformCentre(shadowOwner_, 1, shadowPixels_, kShadowSize, kShadowSize, 0.5f), covered);
}

void UiRenderer::addText(const Text& text, const UiRect& rect, float pixelsPerUnit) {
  if (text.text().empty() || !font_.valid()) return;
  std::vector<std::vector<FontAtlas::Quad>> lines;
  std::vector<float> widths;
  float lineHeight = 0;
  font_.layout(text.text(), static_cast<float>(text.fontSize()), text.bold(), pixelsPerUnit, rect.size.x,
               lines, widths, lineHeight);
  // Alignments count row by row, so 5 means column 2, row 1: right, middle.
  const auto a = static_cast<int>(text.alignment());
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // Top of the text block, with y running up. A 40-unit block in a 100-unit rectangle starts 70
  // above the bottom when centred; a block that is too tall spills equally both ways.
  const float top = row == 0   ? rect.max().y
                    : row == 1 ? rect.min.y + (rect.size.y + blockHeight) * 0.5f
                               : rect.min.y + blockHeight;
  const glm::u8vec4 c = toBytes(text.color());
  // Glyph edges on whole pixels keep small text crisp.
  auto snap = [&](float v) { return std::round(v * pixelsPerUnit) / pixelsPerUnit; };
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const float x = column == 0   ? rect.min.x
                    : column == 1 ? rect.min.x + (rect.size.x - widths[l]) * 0.5f
                                  : rect.max().x - widths[l];
    const glm::vec2 origin(snap(x), snap(top - lineHeight * static_cast<float>(l)));
    for (const FontAtlas::Quad& q : lines[l]) {
      const glm::vec2 lo = origin + q.min, hi = origin + q.max;
      const Vertex tl{{lo.x, hi.y}, q.uvMin, c, 1}, tr{hi, {q.uvMax.x, q.uvMin.y}, c, 1};
      const Vertex bl{lo, {q.uvMin.x, q.uvMax.y}, c, 1}, br{{hi.x, lo.y}, q.uvMax, c, 1};
      addGlyphTriangle(bl, tl, tr);
      addGlyphTriangle(bl, tr, br);
    }
  }
}

UiRenderer::ScreenTint UiRenderer::screenTint(Engine& engine) const {
  UiSystem& ui = engine.ui();
  const glm::vec2 canvas = ui.canvasSize();
  ScreenTint tint;
  for (const UiDrawItem& item : ui.drawList()) {
    const Image* image = item.image;
    // A control's image shows its state, and a turned one leaves corners open.
    if (!image || item.text || !image->sprite().empty() || image->dropShadow() > 0 ||
        image->gameObject().getComponent<Selectable>() || image->transform().localEulerAngles().z != 0)
      break;
    const bool whole = image->fillMethod() == FillMethod::None ||
                       (image->fillMethod() == FillMethod::Horizontal && image->fillAmount() >= 1);
    if (!whole || item.rect.min.x > 0 || item.rect.min.y > 0 || item.rect.max().x < canvas.x ||
        item.rect.max().y < canvas.y)
      break;
    // The colour as the layer's own blend would lay it: in bytes, over what is under it.
    const glm::vec4 c = glm::vec4(toBytes(image->color())) / 255.0f;
    tint.colour =
        glm::vec4(glm::vec3(c) * c.a + glm::vec3(tint.colour) * (1 - c.a), c.a + tint.colour.a * (1 - c.a));
    ++tint.layers;
  }
  return tint;
}

void UiRenderer::render(Engine& engine, glm::ivec2 drawable, std::size_t tintedLayers) {
  drawCalls_ = 0;
  if (!valid()) return;
  UiSystem& ui = engine.ui();
  canvasSize_ = ui.canvasSize();
  dropShadows_ = RenderQuality::of(engine).dropShadows();
  const float pixelsPerUnit = static_cast<float>(drawable.y) / UiSystem::kReferenceHeight;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glyphProgram_.use();
  glUniform1i(glyphProgram_.uniform("uFont"), 1);
  glUniform2f(glyphProgram_.uniform("uCanvasSize"), canvasSize_.x, canvasSize_.y);
  solidProgram_.use();
  glUniform2f(solidProgram_.uniform("uCanvasSize"), canvasSize_.x, canvasSize_.y);
  program_.use();
  glUniform1i(program_.uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, font_.valid() ? font_.texture() : textures_.white());
  glActiveTexture(GL_TEXTURE0);
  atlas_.beginFrame();
  // Pictures gone since are forgotten.
  if (uniformCentres_.size() > 64)
    for (auto it = uniformCentres_.begin(); it != uniformCentres_.end();)
      it = it->second.owner.expired() ? uniformCentres_.erase(it) : std::next(it);
  glUniform2f(program_.uniform("uCanvasSize"), canvasSize_.x, canvasSize_.y);
  glBindVertexArray(vao_);
  batchTexture_ = 0;
  batch_ = Batch::Pictures;
  const auto& items = ui.drawList();
  for (std::size_t i = std::min(tintedLayers, items.size()); i < items.size(); ++i) {
    const UiDrawItem& item = items[i];
    if (item.image) addImage(engine, *item.image, item.rect);
    if (item.text) addText(*item.text, item.rect, pixelsPerUnit);
  }
  if (const Selectable* focus = ui.focused())
    if (const auto* rt = focus->getComponent<RectTransform>()) addFocusFrame(rt->rect());
  flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace fm
