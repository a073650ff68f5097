// Draws the UI model over the 3D picture: what UiSystem::drawList lists, back to front, in canvas
// units mapped onto the whole window (the canvas scales with the window height).
//
// Images: colour times sprite (a texture from the TextureLibrary, a render target included), whole,
// filled from the left, or as a clockwise pie from 12 o'clock; nine-sliced when the image asks, with a
// soft drop shadow under it when it asks (the renderer's own blurred texture). A control's own image shows
// its state: darker while pressed, darker and half transparent when not interactable. Texts: DejaVu Sans
// through stb_truetype, wrapped to their rectangle and aligned in it. All of it goes out in a few
// draws: the small pictures share one texture (UiAtlas) and the glyphs another, so consecutive
// quads share a draw until text meets pictures or a picture with a texture of its own (the
// minimap's view) comes between them.
#pragma once

#include "platform/backend/GlApi.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/backend/FontAtlas.h"
#include "platform/backend/GlProgram.h"
#include "platform/backend/GlTextureCache.h"
#include "platform/backend/UiAtlas.h"
#include "platform/ui/RectTransform.h"

namespace fm {

class Engine;
class Image;
class Text;
class Log;

class UiRenderer {
 public:
  // `cacheDir`: where the font atlas is kept between runs (empty: nowhere).
  UiRenderer(Log& log, GlTextureCache& textures, const std::filesystem::path& cacheDir = {});
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool valid() const { return program_.valid() && glyphProgram_.valid() && solidProgram_.valid(); }
  bool hasFont() const { return font_.valid(); }
  // The draw list's first layers that only tint the whole screen one plain colour (the dimming
  // behind a notice), as one premultiplied colour (its alpha: how much of what is under them they
  // hide), and how many of them there are.
  struct ScreenTint {
    glm::vec4 colour{0};
    std::size_t layers = 0;
  };
  ScreenTint screenTint(Engine& engine) const;
  // Draws the UI on the default framebuffer of `drawable` pixels, leaving out the draw list's
  // first `tintedLayers` (a screenTint already drawn with the 3D picture).
  void render(Engine& engine, glm::ivec2 drawable, std::size_t tintedLayers = 0);
  int drawCalls() const { return drawCalls_; }

 private:
  struct Vertex {
    glm::vec2 position;  // canvas units
    glm::vec2 uv;
    glm::u8vec4 color;
    float alphaOnly;  // 1: the texture's red channel is coverage (glyphs)
  };
  void addImage(Engine& engine, const Image& image, const UiRect& rect);
  // Nine parts of a picture over [lo, hi]: corners `border` canvas units, `uvBorder` of the picture.
  // With `centre` (the picture's middle is that one colour) the middle is drawn plain, and leaves
  // out `hidden` (what is drawn over it opaquely).
  void addSliced(const UiAtlas::Region& picture, glm::vec2 lo, glm::vec2 hi, float border, float uvBorder,
                 glm::u8vec4 color, bool flipped, std::optional<glm::u8vec4> centre = std::nullopt,
                 std::optional<UiRect> hidden = std::nullopt);
  // The one colour of a picture's middle (between `uvBorder` and 1 - `uvBorder` of it, as smooth
  // sampling reads it), or nothing when it has several; kept per picture and revision.
  std::optional<glm::u8vec4> uniformCentre(const std::shared_ptr<const void>& owner, std::uint64_t revision,
                                           const std::vector<std::uint8_t>& rgba, int width, int height,
                                           float uvBorder);
  // The image's drop shadow; `covered` is the part of it the image covers opaquely.
  void addShadow(const Image& image, const UiRect& rect, float alpha, std::optional<UiRect> covered);
  void addText(const Text& text, const UiRect& rect, float pixelsPerUnit);
  void addFocusFrame(const UiRect& rect);
  void addTriangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
  // Glyphs read the font's texture, bound beside the batch's: they join any batch.
  void addGlyphTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // Plain colour, no texture: images without a sprite.
  void addSolidTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void flush();

  Log& log_;
  GlTextureCache& textures_;
  GlProgram program_;
  GlProgram glyphProgram_;
  GlProgram solidProgram_;
  FontAtlas font_;
  UiAtlas atlas_;
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t vboCapacity_ = 0;              // bytes of vbo_'s storage
  std::vector<std::uint8_t> shadowPixels_;   // the drop shadow's picture, kept for refilling the atlas
  std::shared_ptr<const void> shadowOwner_;  // stands for the shadow's picture in uniformCentres_
  std::vector<Vertex> vertices_;
  struct KnownCentre {
    std::weak_ptr<const void> owner;
    std::uint64_t revision = 0;
    std::optional<glm::u8vec4> colour;
  };
  std::unordered_map<const void*, KnownCentre> uniformCentres_;
  GLuint batchTexture_ = 0;
  enum class Batch { Pictures, Glyphs, Solid };
  Batch batch_ = Batch::Pictures;  // what the batch being gathered holds
  glm::vec2 canvasSize_{1280, 720};
  int drawCalls_ = 0;
  bool dropShadows_ = true;  // this frame's, from the quality tier
};

}  // namespace fm
