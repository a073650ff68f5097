// The UI as a person sees it: text drawn in its rectangle, fills, control states, sibling order,
// hidden elements, and the canvas following the window size.
#include <SDL.h>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/backend/GlTextureCache.h"
#include "platform/backend/UiAtlas.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fm::test {
namespace {

// Solid colours no scene pixel has.
constexpr glm::vec4 kMagenta{1, 0, 1, 1};
constexpr glm::vec4 kCyan{0, 1, 1, 1};
bool isMagenta(glm::ivec3 c) {
  return c.r > 230 && c.b > 230 && c.g < 25;
}
bool isCyan(glm::ivec3 c) {
  return c.g > 230 && c.b > 230 && c.r < 25;
}
bool isYellow(glm::ivec3 c) {
  return c.r > 200 && c.g > 200 && c.b < 60;
}

class UiRendererTest : public WindowTest {
 protected:
  // A root canvas over the scene, and images on it at canvas rectangles (lower-left corner, size).
  GameObject* canvas() {
    if (!canvas_) {
      canvas_ = engine->createObject("TestCanvas");
      canvas_->addComponent<RectTransform>()->stretchToParent();
      canvas_->addComponent<Canvas>()->setSortOrder(10);
    }
    return canvas_;
  }
  Image* image(const char* name, glm::vec2 min, glm::vec2 size, glm::vec4 color,
               GameObject* parent = nullptr) {
    GameObject* o = engine->createObject(name, parent ? parent : canvas());
    auto* r = o->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setAnchoredPosition(min);
    r->setSizeDelta(size);
    auto* i = o->addComponent<Image>();
    i->setColor(color);
    return i;
  }
  // Fraction of a canvas rectangle (at 1280 x 720, canvas units are pixels) that matches.
  static double inRect(const Picture& p, glm::vec2 min, glm::vec2 size,
                       const std::function<bool(glm::ivec3)>& f) {
    return p.fraction(int(min.x), p.height - int(min.y + size.y), int(min.x + size.x), p.height - int(min.y),
                      f);
  }
  GameObject* canvas_ = nullptr;
};

TEST_F(UiRendererTest, TextIsDrawnInsideItsRectangleOnly) {
  runFrames(1);
  const Picture p = capture();
  const UiRect r = engine->ui().findElement("TimerText")->getComponent<RectTransform>()->rect();
  const double inside = inRect(p, r.min, r.size, isYellow);
  EXPECT_GT(inside, 0.05) << "glyph strokes cover part of the box";
  EXPECT_LT(inside, 0.6);
  // Nothing yellow outside the box (a margin of 2 px for the smooth glyph edges).
  const double everywhere = p.fraction(0, 0, p.width, p.height, isYellow) * p.width * p.height;
  EXPECT_NEAR(everywhere, inside * r.size.x * r.size.y, r.size.x * 4);
  // "02:34" has five glyphs side by side: yellow in each fifth of the text's middle row band.
  const glm::vec2 c = p.centroid(isYellow);
  EXPECT_NEAR(c.x, r.center().x, 12);
  EXPECT_NEAR(p.height - c.y, r.center().y, 12);
}

TEST_F(UiRendererTest, HorizontalAndRadialFills) {
  Image* bar = image("bar", {100, 100}, {400, 40}, kMagenta);
  bar->setFillMethod(FillMethod::Horizontal);
  bar->setFillAmount(0.25f);
  Image* pie = image("pie", {700, 100}, {200, 200}, kCyan);
  pie->setFillMethod(FillMethod::Radial360);
  pie->setFillAmount(0.25f);
  runFrames(1);
  Picture p = capture();
  EXPECT_GT(inRect(p, {102, 102}, {96, 36}, isMagenta), 0.99);
  EXPECT_EQ(inRect(p, {204, 102}, {290, 36}, isMagenta), 0.0);
  // A quarter from 12 o'clock clockwise: the upper right quadrant only.
  EXPECT_GT(inRect(p, {803, 203}, {94, 94}, isCyan), 0.99);
  EXPECT_EQ(inRect(p, {703, 203}, {94, 94}, isCyan), 0.0);
  EXPECT_EQ(inRect(p, {703, 103}, {194, 94}, isCyan), 0.0);
  pie->setFillAmount(0.6f);
  p = capture();
  EXPECT_GT(inRect(p, {803, 103}, {94, 94}, isCyan), 0.99) << "lower right by 0.5";
  EXPECT_EQ(inRect(p, {703, 203}, {94, 94}, isCyan), 0.0) << "upper left not before 0.75";
  pie->setFillAmount(0);
  bar->setFillAmount(0);
  p = capture();
  EXPECT_EQ(p.fraction(0, 0, p.width, p.height, isMagenta), 0.0);
  EXPECT_EQ(p.fraction(0, 0, p.width, p.height, isCyan), 0.0);
}

TEST_F(UiRendererTest, LaterSiblingsDrawOverEarlierOnesAndHiddenOnesNotAtAll) {
  image("under", {100, 100}, {200, 200}, kMagenta);
  Image* over = image("over", {200, 100}, {200, 200}, kCyan);
  runFrames(1);
  Picture p = capture();
  EXPECT_GT(inRect(p, {210, 110}, {80, 180}, isCyan), 0.99);
  over->gameObject().transform().setSiblingIndex(0);
  p = capture();
  EXPECT_GT(inRect(p, {210, 110}, {80, 180}, isMagenta), 0.99);
  over->gameObject().setActive(false);
  p = capture();
  EXPECT_EQ(inRect(p, {310, 110}, {80, 180}, isCyan), 0.0);
  // A disabled image is not drawn, its children are.
  over->gameObject().setActive(true);
  over->setEnabled(false);
  image("child", {0, 0}, {20, 20}, kMagenta, &over->gameObject());
  p = capture();
  EXPECT_EQ(inRect(p, {310, 110}, {80, 180}, isCyan), 0.0);
}

TEST_F(UiRendererTest, SlicedPanelsKeepTheirCornersAndCastASoftShadow) {
  // On white, a wide rounded panel: stretched, its 64-texel sprite's corners would run 130 units
  // along the long side; sliced they stay 24 units.
  image("backdrop", {0, 0}, {1280, 720}, {1, 1, 1, 1});
  Image* panel = image("panel", {300, 300}, {600, 120}, kMagenta);
  panel->setSprite("panel");
  panel->setSliceBorder(24);
  panel->setDropShadow(16);
  runFrames(1);
  const Picture p = capture();
  EXPECT_FALSE(isMagenta(p.atScreen(302, 302))) << "the corner is cut round";
  EXPECT_TRUE(isMagenta(p.atScreen(340, 303))) << "past the corner the bottom edge runs straight";
  EXPECT_TRUE(isMagenta(p.atScreen(303, 360)));
  EXPECT_TRUE(isMagenta(p.atScreen(600, 360)));
  // The shadow falls below the panel and fades out; above it the backdrop stays white.
  const int below = luminance(p.atScreen(600, 292)), further = luminance(p.atScreen(600, 262));
  EXPECT_LT(below, 240);
  EXPECT_GT(further, below);
  EXPECT_EQ(p.atScreen(600, 440), glm::ivec3(255));
  EXPECT_EQ(p.atScreen(600, 200), glm::ivec3(255));
  // The low tier leaves the soft shadows out; the panel itself stays as it was.
  RenderQuality::of(*engine).setTier(QualityTier::Low);
  runFrames(1);
  const Picture low = capture();
  EXPECT_EQ(low.atScreen(600, 292), glm::ivec3(255));
  EXPECT_TRUE(isMagenta(low.atScreen(340, 303)));
  EXPECT_FALSE(isMagenta(low.atScreen(302, 302)));
}

// The first layers that tint the whole screen go on with the 3D picture: below a render scale of
// 1 as it is stretched onto the window, at full scale in the scene's own shading. The screen looks
// as when the UI blends them itself, and only layers with nothing drawn before them are taken (one
// after an element still covers it).
TEST_F(UiRendererTest, WholeScreenTintsLookTheSameTakenIntoThe3DPicture) {
  GameObject* under = engine->createObject("UnderCanvas");
  under->addComponent<RectTransform>()->stretchToParent();
  under->addComponent<Canvas>()->setSortOrder(-10);  // before the scene's own HUD
  GameObject* marker = engine->createObject("Marker", under);
  auto* r = marker->addComponent<RectTransform>();
  r->setAnchors({0, 0}, {0, 0});
  r->setPivot({0, 0});
  r->setAnchoredPosition({40, 40});
  r->setSizeDelta({100, 100});
  marker->addComponent<Image>()->setColor(kMagenta);
  GameObject* dim = engine->createObject("Dim", under);
  dim->addComponent<RectTransform>()->stretchToParent();
  dim->addComponent<Image>()->setColor({0.1f, 0.05f, 0.2f, 0.55f});
  for (const QualityTier tier : {QualityTier::Low, QualityTier::High}) {
    SCOPED_TRACE(RenderQuality::name(tier));
    RenderQuality::of(*engine).setTier(tier);
    marker->setActive(false);
    dim->setActive(false);
    runFrames(1);
    const Picture plain = capture();
    dim->setActive(true);
    runFrames(1);
    const Picture taken = capture();
    marker->setActive(true);
    runFrames(1);
    const Picture blended = capture();
    int largest = 0;
    for (int y = 200; y < 720; y += 37)
      for (int x = 0; x < 1280; x += 41) {
        const glm::ivec3 d = glm::abs(taken.atScreen(x, y) - blended.atScreen(x, y));
        largest = std::max({largest, d.r, d.g, d.b});
      }
    EXPECT_LE(largest, 2) << "the same colours, to the rounding of one blend";
    EXPECT_LT(luminance(taken.atScreen(640, 600)), luminance(plain.atScreen(640, 600)) * 0.7);
    const glm::ivec3 m = blended.atScreen(90, 90);
    EXPECT_FALSE(isMagenta(m)) << "the marker drawn before the tint stays under it";
    EXPECT_GT(std::min(m.r, m.b), m.g + 60);
  }
}

// A sliced picture's middle is drawn in one plain colour when it is one colour (the panel's tint
// times it, see-through as the picture is), and as the picture wherever it is not, also after its
// pixels change.
TEST_F(UiRendererTest, SlicedMiddlesShowThePictureWhetherPlainOrNot) {
  auto& library = TextureLibrary::of(*engine);
  auto halves = std::make_shared<Texture>("test.halves", 32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      halves->setPixel(x, y, x < 16 ? glm::u8vec4(255, 0, 255, 255) : glm::u8vec4(0, 255, 255, 255));
  halves->markChanged();
  library.add(halves);
  auto plain = std::make_shared<Texture>("test.plain", 32, 32);
  plain->fill({255, 0, 255, 128});
  library.add(plain);
  image("backdrop", {0, 0}, {1280, 720}, {0, 0, 0, 1});
  Image* split = image("split", {100, 300}, {400, 200}, {1, 1, 1, 1});
  split->setSprite("test.halves");
  split->setSliceBorder(20);
  Image* seeThrough = image("seeThrough", {700, 300}, {400, 200}, {1, 1, 1, 1});
  seeThrough->setSprite("test.plain");
  seeThrough->setSliceBorder(20);
  runFrames(1);
  Picture p = capture();
  EXPECT_GT(inRect(p, {150, 350}, {80, 100}, isMagenta), 0.99);
  EXPECT_GT(inRect(p, {370, 350}, {80, 100}, isCyan), 0.99);
  // Half of magenta over black, in the middle as at the sliced edges.
  const glm::ivec3 middle = p.atScreen(900, 720 - 400), edge = p.atScreen(705, 720 - 400);
  EXPECT_NEAR(middle.r, 128, 6);
  EXPECT_NEAR(middle.g, 0, 6);
  EXPECT_EQ(middle, edge);
  // The plain one gets two colours: its middle is drawn from the picture again.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      plain->setPixel(x, y, x < 16 ? glm::u8vec4(255, 0, 255, 255) : glm::u8vec4(0, 255, 255, 255));
  plain->markChanged();
  runFrames(1);
  p = capture();
  EXPECT_GT(inRect(p, {750, 350}, {80, 100}, isMagenta), 0.99);
  EXPECT_GT(inRect(p, {970, 350}, {80, 100}, isCyan), 0.99);
}

TEST_F(UiRendererTest, ButtonsLookPressedAndDisabled) {
  Image* look = image("ok", {100, 100}, {200, 100}, {1, 1, 1, 1});
  auto* button = look->gameObject().addComponent<Button>();
  runFrames(1);
  const glm::ivec3 normal = capture().atScreen(200, 150);
  engine->ui().press(*button);
  const glm::ivec3 pressed = capture().atScreen(200, 150);
  engine->ui().release(*button);
  button->setInteractable(false);
  const glm::ivec3 disabled = capture().atScreen(200, 150);
  EXPECT_EQ(normal, glm::ivec3(255));
  EXPECT_LT(pressed.r, 215);
  EXPECT_EQ(pressed.r, pressed.g);
  EXPECT_NE(disabled, normal);
  EXPECT_NE(disabled, pressed) << "half transparent: the scene shows through";
}

// The small pictures share one texture: each still shows its own pixels the right way up, a picture
// whose pixels change shows the change, and more pictures than the shared texture holds still draw
// (from textures of their own).
TEST_F(UiRendererTest, PicturesKeepTheirOwnPixelsWhenSharingATexture) {
  auto& library = TextureLibrary::of(*engine);
  // Magenta over cyan (rows are stored top first), and a column of solid ones, each 256 square so
  // that a dozen overflow the shared texture.
  auto split = std::make_shared<Texture>("test.split", 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      split->setPixel(x, y, y < 32 ? glm::u8vec4(255, 0, 255, 255) : glm::u8vec4(0, 255, 255, 255));
  split->markChanged();
  library.add(split);
  image("split", {100, 400}, {128, 128}, {1, 1, 1, 1})->setSprite("test.split");
  constexpr int kSolids = 12;
  std::vector<TexturePtr> solids;
  for (int k = 0; k < kSolids; ++k) {
    auto t = std::make_shared<Texture>("test.solid" + std::to_string(k), 256, 256);
    t->fill(k % 2 ? glm::u8vec4(255, 0, 255, 255) : glm::u8vec4(0, 255, 255, 255));
    library.add(t);
    solids.push_back(t);
    image(("solid" + std::to_string(k)).c_str(), {300.0f + 80 * k, 100}, {60, 60}, {1, 1, 1, 1})
        ->setSprite("test.solid" + std::to_string(k));
  }
  runFrames(2);
  Picture p = capture();
  EXPECT_GT(inRect(p, {104, 470}, {120, 54}, isMagenta), 0.99) << "the top half is the first rows";
  EXPECT_GT(inRect(p, {104, 404}, {120, 54}, isCyan), 0.99);
  for (int k = 0; k < kSolids; ++k)
    EXPECT_GT(inRect(p, {304.0f + 80 * k, 104}, {52, 52}, k % 2 ? isMagenta : isCyan), 0.99)
        << "picture " << k;
  // A picture's pixels change: the next frame shows them.
  split->fill({0, 255, 255, 255});
  split->markChanged();
  runFrames(1);
  p = capture();
  EXPECT_GT(inRect(p, {104, 404}, {120, 120}, isCyan), 0.99);
}

// The renderer's own pictures (the drop shadow) keep a place in the shared texture: asked for when
// it is full, one comes back plain for that frame only, and from the next frame on it is there.
TEST_F(UiRendererTest, OwnPicturesFindRoomInAFullAtlasFromTheNextFrame) {
  GlTextureCache textures;
  UiAtlas atlas(textures);
  atlas.beginFrame();
  // Pictures that with their borders take a quarter of the atlas's width each: rows of four fill it
  // to the last pixel. Seven fill it at its first height, fifteen more once it has doubled.
  constexpr int kSide = UiAtlas::kSize / 4 - 2 * UiAtlas::kBorder;
  std::vector<TexturePtr> big;
  for (int k = 0; k < 24; ++k) {
    big.push_back(std::make_shared<Texture>("big" + std::to_string(k), kSide, kSide));
    atlas.find(big.back());
  }
  const std::vector<std::uint8_t> shadow(64 * 64 * 4, 128);
  int key = 0;
  const UiAtlas::Region plain = atlas.find(nullptr);
  const UiAtlas::Region first = atlas.own(&key, 64, 64, shadow);
  EXPECT_EQ(first.rect, plain.rect) << "no room this frame";
  atlas.beginFrame();
  const UiAtlas::Region next = atlas.own(&key, 64, 64, shadow);
  EXPECT_NE(next.rect, atlas.find(nullptr).rect);
  EXPECT_NEAR(next.rect.z, 64.0f / UiAtlas::kSize, 1e-6f);
  // Filled up again, it keeps its place through the next emptying.
  for (const TexturePtr& t : big) atlas.find(t);
  for (int frame = 0; frame <= UiAtlas::kFramesBetweenClears; ++frame) atlas.beginFrame();
  EXPECT_EQ(atlas.own(&key, 64, 64, shadow).rect, next.rect);
}

// The shared texture starts at half its height and doubles when a picture does not fit: the
// pictures move over to the doubled one, and the old one stays for the draws already made from it
// until the next frame.
TEST_F(UiRendererTest, AtlasDoublesWhenFullAndKeepsTheOldTextureToTheEndOfTheFrame) {
  GlTextureCache textures;
  UiAtlas atlas(textures);
  atlas.beginFrame();
  // A quarter of the width each with their borders: the white square and three beside it, then
  // four, fill the first height.
  constexpr int kSide = UiAtlas::kSize / 4 - 2 * UiAtlas::kBorder;
  std::vector<TexturePtr> pictures;
  auto add = [&] {
    pictures.push_back(std::make_shared<Texture>("pic" + std::to_string(pictures.size()), kSide, kSide));
    return atlas.find(pictures.back());
  };
  const UiAtlas::Region first = add();
  EXPECT_FLOAT_EQ(first.rect.w, static_cast<float>(kSide) / UiAtlas::kFirstHeight);
  for (int k = 1; k < 7; ++k) EXPECT_EQ(add().texture, first.texture) << "picture " << k;
  const UiAtlas::Region grown = add();
  EXPECT_NE(grown.texture, first.texture);
  EXPECT_FLOAT_EQ(grown.rect.w, static_cast<float>(kSide) / UiAtlas::kSize);
  EXPECT_TRUE(glIsTexture(first.texture)) << "this frame's draws may still read it";
  EXPECT_EQ(atlas.find(pictures.front()).texture, grown.texture);
  atlas.beginFrame();
  EXPECT_FALSE(glIsTexture(first.texture));
  EXPECT_TRUE(glIsTexture(grown.texture));
}

TEST_F(UiRendererTest, CanvasScalesWithTheWindow) {
  image("box", {100, 100}, {200, 100}, kMagenta);
  SDL_SetWindowSize(window()->handle(), 640, 360);
  runFrames(2);
  const Picture p = capture();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(engine->ui().screenSize(), glm::ivec2(640, 360));
  // Half the pixels per canvas unit: the box is at (50, 50) and 100 x 50 pixels.
  EXPECT_GT(p.fraction(52, 360 - 98, 148, 360 - 52, isMagenta), 0.99);
  EXPECT_EQ(p.fraction(160, 0, 640, 360, isMagenta), 0.0);
}

}  // namespace
}  // namespace fm::test
