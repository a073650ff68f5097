// The 3D picture as a person sees it: sky, ground, the vehicle where the camera mapping says,
// shadows, fog, viewport rectangles, a camera into a texture shown by a UI image, batching.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowTestSupport.h"
#include "content/meshes/MeshBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShadowBlob.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace fm::test {
namespace {

using GlRendererTest = WindowTest;

Camera* mainCamera(Engine& e) {
  return Camera::main(e);
}

TEST_F(GlRendererTest, SkyAboveGroundBelowVehicleInTheLowerMiddle) {
  runFrames(2);
  const Picture p = capture();
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_GT(p.fraction(0, 0, p.width, p.height / 6, isSky), 0.95);
  EXPECT_GT(p.fraction(0, p.height * 5 / 6, p.width, p.height, isGround), 0.95);
  const glm::vec2 c = p.centroid(isVehicle);
  EXPECT_NEAR(c.x / p.width, 0.5, 0.05);
  EXPECT_GT(c.y / p.height, 0.5);
  EXPECT_LT(c.y / p.height, 0.9);
}

TEST_F(GlRendererTest, WorldToViewportMatchesWhereThingsAreDrawn) {
  runFrames(1);
  const Picture p = capture();
  Camera* cam = mainCamera(*engine);
  ASSERT_NE(cam, nullptr);
  // The corners of the box's front face, pulled 10% toward its centre, land on red pixels, and a
  // point beside the box lands on ground.
  GameObject* vehicle = engine->findWithTag("Player");
  for (glm::vec3 local : {glm::vec3(0.4f, 0.4f, -0.5f), glm::vec3(-0.4f, 0.4f, -0.5f),
                          glm::vec3(0.4f, -0.4f, -0.5f), glm::vec3(-0.4f, -0.4f, -0.5f)}) {
    const glm::vec3 s = cam->worldToScreenPoint(vehicle->transform().transformPoint(local));
    EXPECT_TRUE(isVehicle(p.atScreen(int(s.x), int(s.y)))) << "at " << s.x << ", " << s.y;
  }
  const glm::vec3 beside = cam->worldToScreenPoint({4, 0, 0});
  EXPECT_TRUE(isGround(p.atScreen(int(beside.x), int(beside.y))));
  EXPECT_GT(beside.x, 640) << "+x is to the right on screen";
}

TEST_F(GlRendererTest, SunCastsAShadowOnTheGround) {
  GameObject* sun = engine->findByName("Sun");
  sun->transform().setEulerAngles({50, 90, 0});  // falling toward +x: the shadow lies right of the box
  runFrames(1);
  Camera* cam = mainCamera(*engine);
  // Mean brightness of a 9 x 9 patch around where a ground point is drawn (the grass is speckled).
  const auto brightness = [&](const Picture& p, glm::vec3 world) {
    const glm::vec3 s = cam->worldToScreenPoint(world);
    double sum = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const glm::ivec3 c = p.atScreen(int(s.x) + dx, int(s.y) + dy);
        sum += c.r + c.g + c.b;
      }
    return sum / 81;
  };
  const glm::vec3 inShadow(1.4f, 0, -0.5f), open(-3.0f, 0, -0.5f);
  const Picture withShadow = capture();
  EXPECT_LT(brightness(withShadow, inShadow), brightness(withShadow, open) * 0.8);
  sun->getComponent<Light>()->setShadows(false);
  const Picture noShadow = capture();
  EXPECT_NEAR(brightness(noShadow, inShadow), brightness(noShadow, open), brightness(noShadow, open) * 0.12);
}

// What stands still is drawn into the kept shadow map once and its shadow stays right while the view
// moves a little; a caster that moves takes its shadow along at once and leaves none behind, even
// where it came near a still one, and joins the kept map again once it has stood still; a frame in
// which nothing casting has moved draws neither map.
TEST_F(GlRendererTest, StillCastersKeepTheirShadowAndAMovedOneTakesItsShadowAlong) {
  engine->findByName("Sun")->transform().setEulerAngles({50, 90, 0});  // falling toward +x
  GameObject* box = engine->findWithTag("Player");
  Camera* cam = mainCamera(*engine);
  const auto shaded = [&](const Picture& p, glm::vec3 world, glm::vec3 open) {
    const auto mean = [&](glm::vec3 w) {
      const glm::vec3 s = cam->worldToScreenPoint(w);
      double sum = 0;
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) sum += luminance(p.atScreen(int(s.x) + dx, int(s.y) + dy));
      return sum / 81;
    };
    return mean(world) < mean(open) * 0.8;
  };
  // Beside the box on the sun's side (open) and on the far side (in its shadow), at z around it.
  const auto shadowAt = [](float z) { return glm::vec3(1.4f, 0, z - 0.5f); };
  const auto openAt = [](float z) { return glm::vec3(-3.0f, 0, z - 0.5f); };

  const float kFarX = 40;
  GameObject* far = engine->createObject("FarBox");
  far->transform().setPosition({kFarX, 0.75f, 0});
  far->transform().setLocalScale({1.6f, 1.5f, 2.6f});
  far->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.2f, 0.2f, 0.9f, 1}));
  GameObject* post = engine->createObject("Post");
  post->transform().setPosition({0, 0.75f, -4});
  post->transform().setLocalScale({1, 1.5f, 2});
  post->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.2f, 0.9f, 0.2f, 1}));
  runFrames(40);  // long enough for everything to count as still
  runFrames(1);
  EXPECT_EQ(backend->renderStats().shadowCasters, 0) << "nothing moved: both maps kept";
  Picture p = capture();
  EXPECT_TRUE(shaded(p, shadowAt(0), openAt(0)));

  // The view moves a little: the kept box still holds it, and the shadow is where it belongs.
  cam->transform().setPosition(cam->transform().position() + glm::vec3(0.6f, 0, 0.4f));
  runFrames(1);
  EXPECT_EQ(backend->renderStats().shadowCasters, 0) << "the kept map still holds the box";
  p = capture();
  EXPECT_TRUE(shaded(p, shadowAt(0), openAt(0)));

  // The box moves 3 m on: its shadow goes with it in the same frame.
  box->transform().setPosition(box->transform().position() + glm::vec3(0, 0, 3));
  runFrames(1);
  EXPECT_GT(backend->renderStats().shadowCasters, 0);
  p = capture();
  EXPECT_TRUE(shaded(p, shadowAt(3), openAt(3))) << "shadow at the new place";
  EXPECT_FALSE(shaded(p, shadowAt(-0.5f), openAt(-0.5f))) << "no shadow left at the old place";
  EXPECT_TRUE(shaded(p, shadowAt(-4), openAt(-4))) << "the post's";

  // The box comes up to the post and goes again: the post's shadow stays whole.
  box->transform().setPosition(box->transform().position() + glm::vec3(0, 0, -5));
  runFrames(1);
  box->transform().setPosition(box->transform().position() + glm::vec3(0, 0, 5));
  runFrames(1);
  p = capture();
  EXPECT_TRUE(shaded(p, shadowAt(-4), openAt(-4))) << "the post's, after the box went";
  EXPECT_TRUE(shaded(p, shadowAt(3), openAt(3)));
  EXPECT_FALSE(shaded(p, shadowAt(-2), openAt(-2))) << "none left where the box stood";

  // Standing still again it goes back into the kept map, shadow and all.
  runFrames(40);
  runFrames(1);
  EXPECT_EQ(backend->renderStats().shadowCasters, 0);
  p = capture();
  EXPECT_TRUE(shaded(p, shadowAt(3), openAt(3)));
  EXPECT_FALSE(shaded(p, shadowAt(-0.5f), openAt(-0.5f)));

  // The view goes to a box 40 m away, outside the kept box: the map is made again around the view.
  cam->transform().setPosition(cam->transform().position() + glm::vec3(kFarX, 0, 0));
  cam->transform().lookAt({kFarX, 1.5f, 0});
  runFrames(1);
  EXPECT_GT(backend->renderStats().shadowCasters, 0);
  p = capture();
  EXPECT_TRUE(shaded(p, shadowAt(0) + glm::vec3(kFarX, 0, 0), openAt(0) + glm::vec3(kFarX, 0, 0)));
}

// Under a sun high enough that none of its glow shows below the horizon, the sky stops there: below
// it every pixel is the haze, as it was when the sky was shaded there, and above it the sky turns
// bluer upward. A low sun in view still glows below the horizon.
TEST_F(GlRendererTest, BelowTheHorizonTheSkyIsHazeAndALowSunGlowsThereToo) {
  engine->findByName("Ground")->setActive(false);
  engine->findWithTag("Player")->setActive(false);
  engine->findWithTag("HudMenu")->setActive(false);
  Camera* cam = mainCamera(*engine);
  const glm::vec3 eye = cam->transform().position();
  cam->transform().lookAt(eye + glm::vec3(0, 0, 10));
  const auto at = [&](const Picture& p, glm::vec3 dir) {
    const glm::vec3 s = cam->worldToScreenPoint(eye + dir * 100.0f);
    return p.atScreen(int(s.x), int(s.y));
  };
  const auto blueness = [](glm::ivec3 c) { return c.b - c.r; };
  GameObject* sun = engine->findByName("Sun");
  sun->transform().setEulerAngles({60, 180, 0});  // high, ahead of the camera
  runFrames(1);
  Picture p = capture();
  const glm::ivec3 haze = at(p, {0, -0.5f, 1});
  for (const glm::vec3 below : {glm::vec3(0, -0.02f, 1), glm::vec3(0.4f, -0.2f, 1), glm::vec3(-0.5f, -0.05f, 1)}) {
    const glm::ivec3 d = glm::abs(at(p, below) - haze);
    EXPECT_LE(std::max({d.r, d.g, d.b}), 1) << below.x << ", " << below.y;
  }
  EXPECT_GT(blueness(at(p, {0, 0.5f, 1})), blueness(at(p, {0, 0.03f, 1})) + 10);
  sun->transform().setEulerAngles({15, 180, 0});  // low, ahead
  runFrames(1);
  p = capture();
  EXPECT_GT(luminance(at(p, {0, -0.08f, 1})), luminance(at(p, {0, -0.5f, 1})) + 10) << "its glow";
}

// At medium the first blob is drawn without the loop over the others: one blob alone shades, and
// with three each one shades its own ground.
TEST_F(GlRendererTest, EachBlobShadesItsGroundWhetherAloneOrWithOthers) {
  RenderQuality::of(*engine).setTier(QualityTier::Medium);
  engine->findWithTag("Player")->setActive(false);
  Camera* cam = mainCamera(*engine);
  cam->transform().setPosition({0, 6, -8});
  cam->transform().lookAt({0, 0, 0});
  const glm::vec3 spots[] = {{-3, 0, 0}, {0, 0, 2}, {3, 0, 0}};
  const auto brightness = [&](const Picture& p, glm::vec3 world) {
    const glm::vec3 s = cam->worldToScreenPoint(world);
    return luminance(p.atScreen(int(s.x), int(s.y)));
  };
  std::vector<GameObject*> casters;
  for (const glm::vec3& at : spots) {
    GameObject* o = engine->createObject("BlobCaster");
    o->transform().setPosition(at + glm::vec3(0, 0.5f, 0));
    o->addComponent<ShadowBlob>()->radius = 1.2f;  // no mesh: only its blob is seen
    casters.push_back(o);
  }
  for (GameObject* o : casters) o->setActive(false);
  runFrames(1);
  const Picture open = capture();
  casters[1]->setActive(true);
  runFrames(1);
  const Picture one = capture();
  EXPECT_LT(brightness(one, spots[1]), brightness(open, spots[1]) * 0.8) << "one blob alone";
  EXPECT_NEAR(brightness(one, spots[0]), brightness(open, spots[0]), 3) << "no blob there";
  for (GameObject* o : casters) o->setActive(true);
  runFrames(1);
  const Picture three = capture();
  for (const glm::vec3& at : spots)
    EXPECT_LT(brightness(three, at), brightness(open, at) * 0.8) << "at x " << at.x << ", z " << at.z;
}

// The test ground is sixteen squares 100 m across: in the middle of one, every corner is far past
// the shadow distance, and the sun's shadow and a blob still fall where they belong.
TEST_F(GlRendererTest, ShadowsFallOnTrianglesFarLargerThanTheShadowDistance) {
  engine->findByName("Sun")->transform().setEulerAngles({50, 90, 0});  // falling toward +x
  const glm::vec3 middle(50, 0, 50);
  GameObject* box = engine->findWithTag("Player");
  box->transform().setPosition(middle + glm::vec3(0, 0.75f, 0));
  box->addComponent<ShadowBlob>()->radius = 2.2f;
  Camera* cam = mainCamera(*engine);
  cam->transform().setPosition(middle + glm::vec3(0, 3.5f, -9));
  cam->transform().lookAt(middle + glm::vec3(0, 1.5f, 0));
  const auto brightness = [&](const Picture& p, glm::vec3 world) {
    const glm::vec3 s = cam->worldToScreenPoint(world);
    double sum = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) sum += luminance(p.atScreen(int(s.x) + dx, int(s.y) + dy));
    return sum / 81;
  };
  // Beside the box: in the sun's shadow, under the blob's rim, and in the open.
  const glm::vec3 shadow = middle + glm::vec3(1.4f, 0, -0.5f), rim = middle + glm::vec3(-1.2f, 0, -0.5f),
                  open = middle + glm::vec3(-3.5f, 0, -0.5f);
  for (QualityTier tier : {QualityTier::High, QualityTier::Medium}) {
    SCOPED_TRACE(RenderQuality::name(tier));
    RenderQuality::of(*engine).setTier(tier);
    runFrames(1);
    const Picture p = capture();
    const double lit = brightness(p, open);
    EXPECT_LT(brightness(p, tier == QualityTier::High ? shadow : rim), lit * 0.8);
  }
}

// Each quality tier shades the ground its own way: the sun's shadow (high), a blob under what
// carries a ShadowBlob (medium), nothing (low, drawn at its smaller scale into the full window); and no
// shadow reaches past the shadow distance, where the ground draws without the lookup (the ground
// under a blob is not split there: the blob fades out in its shading).
TEST_F(GlRendererTest, QualityTiersShadowTheirWayAndOnlyWithinTheShadowDistance) {
  engine->findByName("Sun")->transform().setEulerAngles({50, 90, 0});  // shadows fall toward +x
  GameObject* vehicle = engine->findWithTag("Player");
  auto* blob = vehicle->addComponent<ShadowBlob>();
  blob->radius = 2.2f;
  GameObject* far = engine->createObject("FarBox");  // 70 m away, beyond the 25 m shadow distance
  far->transform().setPosition({0, 0.75f, 60});
  far->transform().setLocalScale({1.6f, 1.5f, 2.6f});
  far->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.2f, 0.2f, 0.9f, 1}));
  Camera* cam = mainCamera(*engine);
  const auto brightness = [&](const Picture& p, glm::vec3 world, int half) {
    const glm::vec3 s = cam->worldToScreenPoint(world);
    double sum = 0;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) sum += luminance(p.atScreen(int(s.x) + dx, int(s.y) + dy));
    return sum / ((2 * half + 1) * (2 * half + 1));
  };
  const glm::vec3 sunShadow(1.4f, 0, -0.5f), blobSpot(-1.2f, 0, -0.5f), open(-3.5f, 0, -0.5f);
  const glm::vec3 farShadow(1.6f, 0, 59.5f), farOpen(-3.0f, 0, 59.5f);
  struct Case {
    QualityTier tier;
    bool sunShadow, blob;
  };
  for (const Case& c : {Case{QualityTier::High, true, false}, Case{QualityTier::Medium, false, true},
                        Case{QualityTier::Low, false, false}}) {
    SCOPED_TRACE(RenderQuality::name(c.tier));
    RenderQuality::of(*engine).setTier(c.tier);
    runFrames(1);
    const Picture p = capture();
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    const double lit = brightness(p, open, 4);
    EXPECT_EQ(brightness(p, sunShadow, 4) < lit * 0.8, c.sunShadow || c.blob);
    EXPECT_EQ(brightness(p, blobSpot, 4) < lit * 0.8, c.blob);
    EXPECT_NEAR(brightness(p, farShadow, 1), brightness(p, farOpen, 1), brightness(p, farOpen, 1) * 0.12);
    EXPECT_EQ(backend->renderStats().splitDraws > 0, c.tier == QualityTier::High);
  }
  // The UI keeps the window's full resolution at a lower render scale: the timer's edges stay sharp.
  const glm::ivec4 timer = elementBox(*engine, "TimerText");
  EXPECT_GT(capture().fraction(timer.x, timer.y, timer.z, timer.w,
                               [](glm::ivec3 c) { return c.r > 240 && c.g > 240 && c.b < 30; }),
            0.05);
}

TEST_F(GlRendererTest, FogSwitchTurnsDistantGroundToFogColour) {
  RenderSettings& settings = RenderSettings::of(*engine);
  settings.setFogColor({1.0f, 0.0f, 1.0f});  // magenta: nothing else is
  settings.setFogDensity(0.05f);
  const auto isFog = [](glm::ivec3 c) { return c.r > 200 && c.b > 200 && c.g < 60; };
  const Picture off = capture();
  settings.setFog(true);
  const Picture on = capture();
  // The far ground near the horizon is fog; the sky is not fogged, the near box barely.
  const int horizonRow = static_cast<int>(mainCamera(*engine)->worldToScreenPoint({0, 0, 190}).y);
  EXPECT_EQ(off.fraction(0, 0, off.width, off.height, isFog), 0.0);
  EXPECT_GT(on.fraction(0, on.height - horizonRow + 2, on.width, on.height - horizonRow + 12, isFog), 0.9);
  EXPECT_GT(on.fraction(0, 0, on.width, 40, isSky), 0.95);
  EXPECT_GT(on.fraction(0, 0, on.width, on.height, isVehicle), 0.01);
}

TEST_F(GlRendererTest, CamerasDrawByDepthInTheirViewportRectangles) {
  GameObject* o = engine->createObject("Corner Camera");
  o->transform().setPosition({0, 50, 0});
  o->transform().setEulerAngles({90, 0, 0});
  auto* corner = o->addComponent<Camera>();
  corner->setDepth(5);
  corner->setRect({0.75f, 0.75f, 0.25f, 0.25f});
  corner->setClear(CameraClear::SolidColor);
  corner->setBackgroundColor({1, 0, 1, 1});
  runFrames(1);
  Picture p = capture();
  // Top right quarter-size corner: the overhead view (ground, no sky); elsewhere the main view.
  EXPECT_GT(p.fraction(970, 10, 1270, 170, isGround), 0.9);
  EXPECT_EQ(p.fraction(970, 10, 1270, 170, isSky), 0.0);
  EXPECT_GT(p.fraction(0, 0, 900, 100, isSky), 0.95);
  // A lower depth draws first: the main view then covers the corner.
  corner->setDepth(-5);
  p = capture();
  EXPECT_GT(p.fraction(970, 10, 1270, 170, isSky), 0.95);
}

// An overhead view of the test scene in the texture "OverheadView" (made and kept in the library
// by the first call), shown by a UI image in the bottom left corner; without `withCamera` the image
// shows what the texture holds.
GameObject* addOverheadMap(Engine& engine, bool withCamera) {
  TextureLibrary& library = TextureLibrary::of(engine);
  if (!library.contains("OverheadView")) library.add(Texture::renderTarget("OverheadView", 256, 256));
  GameObject* o = engine.createObject("Overhead Camera");
  o->transform().setPosition({0, 30, 0});
  o->transform().setEulerAngles({90, 0, 0});
  if (withCamera) {
    auto* overhead = o->addComponent<Camera>();
    overhead->setOrthographic(true);
    overhead->setOrthographicSize(4);
    overhead->setTargetTexture(library.find("OverheadView"));
  }
  GameObject* canvas = engine.createObject("MapCanvas");
  canvas->addComponent<RectTransform>()->stretchToParent();
  canvas->addComponent<Canvas>();
  GameObject* map = engine.createObject("map", canvas);
  auto* rect = map->addComponent<RectTransform>();
  rect->setAnchors({0, 0}, {0, 0});
  rect->setPivot({0, 0});
  rect->setAnchoredPosition({20, 20});
  rect->setSizeDelta({200, 200});
  map->addComponent<Image>()->setSprite("OverheadView");
  return o;
}

TEST_F(GlRendererTest, CameraIntoATextureShownByAUiImage) {
  GameObject* o = addOverheadMap(*engine, true);
  runFrames(1);
  const Picture p = capture();
  // Seen from 30 m up with 8 m across, the red box fills the middle of the map and ground its rim.
  EXPECT_TRUE(isVehicle(p.atScreen(120, 120)));
  EXPECT_TRUE(isGround(p.atScreen(30, 30)));
  // The same pixels in the main view are ground (the map is not just the main view shrunk).
  o->setActive(false);
  engine->findByName("map")->setActive(false);
  const Picture without = capture();
  EXPECT_FALSE(isVehicle(without.atScreen(120, 120)));
}

// A picture drawn once (the menu's) stays for the run, while its depth buffer, needed only to draw
// it, goes at the next scene's load and comes back when a camera draws into it again.
TEST_F(GlRendererTest, ARenderTargetKeepsItsPictureAndLetsGoOfItsDepthBufferAtALoad) {
  const auto scene = [](bool withCamera) {
    return [withCamera](Engine& e) {
      TestScene::build(e);
      addOverheadMap(e, withCamera);
    };
  };
  engine->registerScene(1, scene(true));
  engine->registerScene(2, scene(false));
  ASSERT_TRUE(engine->loadScene(1));
  runFrames(2);
  EXPECT_EQ(backend->renderStats().targetDepths, 1);
  ASSERT_TRUE(engine->loadScene(2));
  runFrames(2);
  EXPECT_EQ(backend->renderStats().targetDepths, 0);
  EXPECT_TRUE(isVehicle(capture().atScreen(120, 120))) << "the picture stays";
  ASSERT_TRUE(engine->loadScene(1));
  runFrames(2);
  EXPECT_EQ(backend->renderStats().targetDepths, 1);
  const Picture p = capture();
  EXPECT_TRUE(isVehicle(p.atScreen(120, 120)));
  EXPECT_TRUE(isGround(p.atScreen(30, 30)));
}

// At the low tier a whole thing a few window pixels across is left out on the screen, at medium
// only a speck; high draws both, and a big thing as far away stays at every tier.
TEST_F(GlRendererTest, LowerTiersLeaveOutSmallThingsFarAway) {
  GameObject* small = engine->createObject("SmallBox");  // 1 m at 80 m: its sphere about 13 pixels
  small->transform().setPosition({0, 0.5f, 80});
  small->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.9f, 0.2f, 0.2f, 1}));
  GameObject* speck = engine->createObject("Speck");  // 1 m at 200 m: about 5 pixels
  speck->transform().setPosition({-10, 0.5f, 200});
  speck->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.9f, 0.2f, 0.2f, 1}));
  GameObject* big = engine->createObject("BigBox");  // 12 m at 80 m
  big->transform().setPosition({20, 6, 80});
  big->transform().setLocalScale(glm::vec3(12));
  big->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.2f, 0.2f, 0.9f, 1}));
  const auto instances = [&](QualityTier tier, GameObject* shown) {
    RenderQuality::of(*engine).setTier(tier);
    small->setActive(shown == small);
    speck->setActive(shown == speck);
    runFrames(2);  // the second frame keeps the shadow map the first drew: only the view counts
    return backend->renderStats().instances;
  };
  for (QualityTier tier : {QualityTier::High, QualityTier::Medium, QualityTier::Low}) {
    SCOPED_TRACE(RenderQuality::name(tier));
    const int none = instances(tier, nullptr);
    EXPECT_EQ(instances(tier, small) > none, tier != QualityTier::Low);
    EXPECT_EQ(instances(tier, speck) > none, tier == QualityTier::High);
  }
  speck->setActive(false);
  big->setActive(false);
  RenderQuality::of(*engine).setTier(QualityTier::Low);
  runFrames(1);
  const int withoutBig = backend->renderStats().instances;
  big->setActive(true);
  runFrames(1);
  EXPECT_GT(backend->renderStats().instances, withoutBig);
}

// At the low tier a frame stretches the picture drawn in the frame before (sampling one just drawn
// made the frame wait for the rasteriser): the picture must still follow the world, and a stale one
// must never show after a change of window size or tier, or a scene's load.
TEST_F(GlRendererTest, TheLowTiersPictureFollowsTheWorldAndIsDrawnAfreshAfterAResizeATierChangeOrALoad) {
  RenderQuality::of(*engine).setTier(QualityTier::Low);
  GameObject* vehicle = engine->findWithTag("Player");
  const glm::vec3 home = vehicle->transform().position();
  const auto shown = [&] {  // what the window holds after the last frame, without drawing another
    Picture p;
    EXPECT_TRUE(window()->readPixels(p.rgba, p.width, p.height));
    return p;
  };
  runFrames(3);
  EXPECT_NEAR(shown().centroid(isVehicle).x / 1280, 0.5, 0.05);

  vehicle->transform().setPosition(home + glm::vec3(2, 0, 0));
  runFrames(2);
  EXPECT_GT(shown().centroid(isVehicle).x / 1280, 0.6) << "the picture keeps up with a move";
  vehicle->transform().setPosition(home);
  EXPECT_NEAR(capture().centroid(isVehicle).x / 1280, 0.5, 0.05) << "a capture shows the world as it is";

  // Moved while the high tier draws: the low tier's first frame is not its old picture.
  RenderQuality::of(*engine).setTier(QualityTier::High);
  vehicle->transform().setPosition(home + glm::vec3(2, 0, 0));
  runFrames(1);
  RenderQuality::of(*engine).setTier(QualityTier::Low);
  runFrames(1);
  EXPECT_GT(shown().centroid(isVehicle).x / 1280, 0.6);

  // A new size: the first frame at it shows the whole scene.
  window()->setSize(960, 540);
  for (int i = 0; i < 50 && window()->drawableSize() != glm::ivec2(960, 540); ++i) runFrames(1);
  ASSERT_EQ(window()->drawableSize(), glm::ivec2(960, 540));
  vehicle->transform().setPosition(home);
  runFrames(1);
  const Picture resized = shown();
  window()->setSize(1280, 720);
  for (int i = 0; i < 50 && window()->drawableSize() != glm::ivec2(1280, 720); ++i) runFrames(1);
  ASSERT_EQ(resized.width, 960);
  EXPECT_GT(resized.fraction(0, 0, resized.width, resized.height / 6, isSky), 0.95);
  EXPECT_NEAR(resized.centroid(isVehicle).x / 960, 0.5, 0.05);

  // A new scene: its first frame is not the old scene's picture.
  runFrames(2);  // pictures at the window's own size again
  engine->registerScene(1, [](Engine& e) {
    TestScene::build(e);
    GameObject* moved = e.findWithTag("Player");
    moved->transform().setPosition(moved->transform().position() + glm::vec3(2, 0, 0));
  });
  ASSERT_TRUE(engine->loadScene(1));
  runFrames(1);
  EXPECT_GT(shown().centroid(isVehicle).x / 1280, 0.6);
}

// A scene's meshes may outlive it (the run keeps them for its next load): once another scene is
// loaded their GPU copies go, and come back when something draws them again.
TEST_F(GlRendererTest, ASceneLoadLetsGoOfTheCopiesNoRendererDrawsAndDrawsThemAgainWhenAsked) {
  const MeshPtr kept = MeshBuilder().box({2, 2, 2}).build("kept");  // held here, as the run's cache holds one
  const auto vehicleMesh = [&kept](bool withKept) {
    return [&kept, withKept](Engine& e) {
      TestScene::build(e);
      e.findWithTag("Player")->getComponent<MeshRenderer>()->setMesh(withKept ? kept : nullptr);
    };
  };
  engine->registerScene(1, vehicleMesh(true));
  engine->registerScene(2, vehicleMesh(false));
  const auto vehicleShown = [](const Picture& p) { return p.fraction(0, 0, p.width, p.height, isVehicle); };
  ASSERT_TRUE(engine->loadScene(1));
  runFrames(2);
  const int withIt = backend->renderStats().meshCopies;
  EXPECT_GT(vehicleShown(capture()), 0.01);

  ASSERT_TRUE(engine->loadScene(2));
  runFrames(2);
  EXPECT_EQ(backend->renderStats().meshCopies, withIt - 1);

  ASSERT_TRUE(engine->loadScene(1));
  runFrames(2);
  EXPECT_EQ(backend->renderStats().meshCopies, withIt);
  EXPECT_GT(vehicleShown(capture()), 0.01) << "uploaded again and drawn";
}

TEST_F(GlRendererTest, ThousandsOfSharedMeshesBatchIntoFewDraws) {
  auto material = makeMaterial({0.6f, 0.6f, 0.65f, 1});
  for (int i = 0; i < 2000; ++i) {
    GameObject* o = engine->createObject("Crate");
    o->transform().setPosition({-50.0f + (i % 50) * 2.0f, 0.5f, 10.0f + (i / 50) * 2.0f});
    o->addComponent<MeshRenderer>(i % 2 ? MeshBuilder::unitBox() : MeshBuilder::unitCylinder(), material);
  }
  runFrames(1);
  const auto& stats = backend->renderStats();
  EXPECT_GT(stats.instances, 1000);
  EXPECT_LT(stats.drawCalls, 18) << "ground, box, two crate meshes (inside, across and beyond the shadow "
                                    "distance) and the sky, and again in the shadow pass";
}

// A run of copies that reaches across the shadow distance draws the copies on either side of it
// once, each with its own program; only the ones straddling it are drawn twice.
TEST_F(GlRendererTest, CopiesAcrossTheShadowDistanceAreDrawnTwiceOnlyWhereTheyStraddleIt) {
  auto material = makeMaterial({0.6f, 0.6f, 0.65f, 1});
  constexpr int kCrates = 100;
  std::vector<GameObject*> crates;
  for (int i = 0; i < kCrates; ++i) {
    GameObject* o = crates.emplace_back(engine->createObject("Crate"));
    o->transform().setPosition({3.0f, 0.5f, 2.0f + i * 1.0f});  // 2 m to 101 m ahead
    o->addComponent<MeshRenderer>(MeshBuilder::unitBox(), material);
  }
  runFrames(1);
  const int withCrates = backend->renderStats().instances;
  for (GameObject* o : crates) o->setActive(false);
  runFrames(1);
  const int crateInstances = withCrates - backend->renderStats().instances;
  EXPECT_GT(crateInstances, kCrates) << "the shadow pass draws the near ones too";
  // In view every crate once and the few straddling the distance once more, and in the shadow map
  // the seventy or so inside its box: 1.75 times the crates, where drawing the whole run twice
  // came to 2.75 times.
  EXPECT_LT(crateInstances, kCrates * 2);
}

// On the software rasteriser without vsync a drawn frame waits for the next frame's update and goes
// to the screen as that frame starts drawing: one swap per frame, one frame behind.
TEST_F(GlRendererTest, OnTheSoftwareRasteriserEachFrameIsShownAsTheNextIsDrawn) {
  if (!RenderQuality::isSoftwareRasteriser(backend->rendererName()) || window()->vsyncActive())
    GTEST_SKIP() << "frames are shown at once here";
  ASSERT_TRUE(backend->holdsFrames());
  runFrames(2);  // the first swap starts the clock between swaps
  EXPECT_TRUE(backend->framePending());
  const std::size_t swaps = backend->swapTimes().count();
  runFrames(3);
  EXPECT_TRUE(backend->framePending());
  EXPECT_EQ(backend->swapTimes().count(), swaps + 3);
  backend->showFrame();
  EXPECT_FALSE(backend->framePending());
  EXPECT_EQ(backend->swapTimes().count(), swaps + 4);
}

// A mesh that opts in is freed on the CPU once uploaded and goes on being drawn from the GPU's copy;
// one freed before this renderer had it is left out with a warning.
TEST_F(GlRendererTest, AMeshReleasedAfterUploadIsStillDrawn) {
  auto* body = engine->findWithTag("Player")->getComponent<MeshRenderer>();
  const MeshPtr original = body->mesh();
  auto released = std::make_shared<Mesh>("released", original->vertices(), original->indices());
  released->releaseCpuCopyAfterUpload();
  body->setMesh(released);
  runFrames(1);
  EXPECT_TRUE(released->cpuCopyReleased());
  EXPECT_TRUE(released->vertices().empty());
  EXPECT_EQ(released->triangleCount(), original->triangleCount());
  EXPECT_EQ(released->boundsMax(), original->boundsMax());
  runFrames(1);
  EXPECT_GT(capture().fraction(0, 0, 1280, 720, isVehicle), 0.01);

  auto gone = std::make_shared<Mesh>("gone", original->vertices(), original->indices());
  gone->releaseCpuCopyAfterUpload();
  gone->uploaded();  // as if another renderer had it first
  body->setMesh(gone);
  runFrames(1);
  EXPECT_EQ(capture().fraction(0, 0, 1280, 720, isVehicle), 0.0);
  const auto& lines = engine->log().lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("mesh 'gone' was released") != std::string::npos;
  }));

  // Without the opt-in the renderer leaves the copy alone.
  body->setMesh(original);
  runFrames(1);
  EXPECT_FALSE(original->cpuCopyReleased());
  EXPECT_FALSE(original->vertices().empty());
}

TEST_F(GlRendererTest, HiddenRenderersAreNotDrawn) {
  engine->findWithTag("Player")->getComponent<MeshRenderer>()->setEnabled(false);
  runFrames(1);
  EXPECT_EQ(capture().fraction(0, 0, 1280, 720, isVehicle), 0.0);
  engine->findWithTag("Player")->getComponent<MeshRenderer>()->setEnabled(true);
  engine->findWithTag("Player")->setActive(false);
  EXPECT_EQ(capture().fraction(0, 0, 1280, 720, isVehicle), 0.0);
}

}  // namespace
}  // namespace fm::test

namespace fm::test {
namespace {

TEST_F(GlRendererTest, SkyFadesFromTheFogColourAtTheHorizonToItsOwnOverhead) {
  RenderSettings& settings = RenderSettings::of(*engine);
  settings.setFog(true);
  settings.setFogDensity(0.05f);
  settings.setFogColor({0.9f, 0.6f, 0.3f});  // orange: nothing else is
  runFrames(1);
  const Picture p = capture();
  // Rows from the top: the fogged far edge of the ground just below the horizon, the sky just
  // above it, and the sky at the top of the picture.
  const int horizon = p.height - static_cast<int>(mainCamera(*engine)->worldToScreenPoint({0, 0, 190}).y);
  const glm::ivec3 ground = p.at(640, horizon + 6), low = p.at(640, horizon - 8), top = p.at(640, 2);
  const glm::ivec3 fog(230, 153, 77);
  for (const glm::ivec3& c : {ground, low}) {
    EXPECT_NEAR(c.r, fog.r, 14);
    EXPECT_NEAR(c.g, fog.g, 14);
    EXPECT_NEAR(c.b, fog.b, 14);
  }
  EXPECT_TRUE(isSky(top)) << "overhead the sky keeps its blue";
}

TEST_F(GlRendererTest, ALevelWithoutTrianglesHidesAThingTooFarToMatter) {
  // A box whose coarsest level is empty, rated 0.2 m: drawn at 30 m, gone at 300 m, where a plain
  // box beside it still shows.
  const MeshPtr box = MeshBuilder::unitBox();
  MeshPatch patch;
  patch.boundsMin = box->boundsMin();
  patch.boundsMax = box->boundsMax();
  const auto count = static_cast<std::uint32_t>(box->indices().size());
  patch.levels = {{0, count, 0}, {0, 0, 0.2f}};
  const MeshPtr fading = std::make_shared<Mesh>("fading", box->vertices(), box->indices(),
                                                std::vector<MeshPatch>{patch}, box->indices());
  const MaterialPtr red = makeMaterial({1, 0, 0, 1});
  red->unlit = true;
  GameObject* thing = engine->createObject("Thing");
  thing->transform().setLocalScale(glm::vec3(3));
  thing->addComponent<MeshRenderer>(fading, red);
  const auto isRed = [](glm::ivec3 c) { return c.r > 200 && c.g < 40 && c.b < 40; };
  const auto redAround = [&](glm::vec3 world) {
    thing->transform().setPosition(world);
    const glm::vec3 s = mainCamera(*engine)->worldToScreenPoint(world);
    const Picture p = capture();
    const int x = static_cast<int>(s.x), y = p.height - static_cast<int>(s.y);
    return p.fraction(x - 12, y - 12, x + 12, y + 12, isRed);
  };
  EXPECT_GT(redAround({0, 8, 30}), 0.2);
  EXPECT_EQ(redAround({0, 40, 300}), 0.0);
  thing->getComponent<MeshRenderer>()->setMesh(box);
  EXPECT_GT(redAround({0, 40, 300}), 0.05);
}

TEST_F(GlRendererTest, AMeshWithMoreVerticesThanSixteenBitsNumberDrawsEachPartWhereItLies) {
  // Two copies of a box in one mesh, the second after 69,000 unused vertices: drawn as two patches
  // (each within 16 bits of its own first vertex) and as one patch spanning both.
  const MeshPtr box = MeshBuilder::unitBox();
  constexpr std::uint32_t kSecond = 69000;
  std::vector<MeshVertex> vertices(kSecond + box->vertices().size());
  std::vector<std::uint32_t> indices;
  for (std::size_t i = 0; i < box->vertices().size(); ++i) {
    vertices[i] = vertices[kSecond + i] = box->vertices()[i];
    vertices[i].position.x -= 1.5f;
    vertices[kSecond + i].position.x += 1.5f;
  }
  for (const std::uint32_t i : box->indices()) indices.push_back(i);
  for (const std::uint32_t i : box->indices()) indices.push_back(kSecond + i);
  const auto half = static_cast<std::uint32_t>(box->indices().size());
  MeshPatch whole;
  whole.clearBounds();
  for (const std::uint32_t i : indices) whole.enclose(vertices[i].position);
  MeshPatch first = whole, second = whole;
  first.levels = {{0, half, 0}};
  second.levels = {{half, half, 0}};
  whole.levels = {{0, 2 * half, 0}};
  const MaterialPtr red = makeMaterial({1, 0, 0, 1});
  red->unlit = true;
  GameObject* thing = engine->createObject("Thing");
  thing->transform().setPosition({0, 8, 30});
  thing->transform().setLocalScale(glm::vec3(3));
  MeshRenderer* renderer = nullptr;
  const auto isRed = [](glm::ivec3 c) { return c.r > 200 && c.g < 40 && c.b < 40; };
  const auto redAround = [&](const Picture& p, glm::vec3 world) {
    const glm::vec3 s = mainCamera(*engine)->worldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = p.height - static_cast<int>(s.y);
    return p.fraction(x - 8, y - 8, x + 8, y + 8, isRed);
  };
  for (const auto& patches : {std::vector<MeshPatch>{first, second}, std::vector<MeshPatch>{whole}}) {
    SCOPED_TRACE(patches.size() == 2 ? "two patches" : "one patch");
    auto mesh = std::make_shared<Mesh>("big", vertices, indices, patches, indices);
    if (!renderer)
      renderer = thing->addComponent<MeshRenderer>(mesh, red);
    else
      renderer->setMesh(mesh);
    runFrames(1);
    const Picture p = capture();
    EXPECT_GT(redAround(p, {-4.5f, 8, 30}), 0.9);
    EXPECT_GT(redAround(p, {4.5f, 8, 30}), 0.9);
    EXPECT_EQ(redAround(p, {0, 8, 30}), 0.0) << "nothing between the two";
  }
}

}  // namespace
}  // namespace fm::test
