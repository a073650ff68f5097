// The overhead maps: placing world positions on the map area, icons and markers, the zoom switch,
// the open cases (items gone, bad icon index, a flag with no object), and how MiniMap1 differs.
#include <gtest/gtest.h>

#include "minimap/MiniMap1.h"
#include "minimap/MiniMapItem.h"
#include "minimap/umMiniMap.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {
namespace {

TEST(MiniMapPlacement, ViewportPointsBecomeOffsetsFromTheCentreHeldInsideTheBorder) {
  struct Case {
    glm::vec2 viewport, area;
    float border;
    glm::vec2 expected;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {200, 100}, 0.01f, {0, 0}},
      {{0.75f, 0.25f}, {200, 100}, 0.01f, {50, -25}},
      {{1, 0}, {200, 100}, 0.01f, {99.99f, -49.99f}},    // the very edge is inset by the border
      {{3, -2}, {200, 100}, 0.01f, {99.99f, -49.99f}},   // far outside: pinned to the edge
      {{-1, 0.6f}, {200, 100}, 10, {-90, 10}},           // a wide border
      {{0.9f, 0.9f}, {20, 20}, 15, {0, 0}},              // a border wider than half the area: centre
  };
  for (const Case& c : cases) {
    const glm::vec2 p = MiniMapBase::placeOnMap(c.viewport, c.area, c.border);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.viewport.x << "," << c.viewport.y;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.viewport.x << "," << c.viewport.y;
  }
  // Sizes ease by 8 x frame time of the gap, at most all of it.
  EXPECT_NEAR(MiniMapBase::easeSize({10, 10}, 40, 1.0f / 60).x, 10 + 30 * 8.0f / 60, 1e-4);
  EXPECT_EQ(MiniMapBase::easeSize({10, 10}, 40, 0.5f), glm::vec2(40, 40));
  EXPECT_EQ(MiniMapBase::easeSize({10, 10}, 40, 0), glm::vec2(10, 10));
}

// A map camera 60 m over the origin looking down, a 200 x 200 map area in a corner frame, a large
// frame, one icon template and a player.
template <class Map>
class MapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
    RenderSettings::of(engine).setFog(true);
    GameObject* canvas = engine.createObject("HUD");
    canvas->addComponent<RectTransform>()->stretchToParent();
    canvas->addComponent<Canvas>();
    corner = uiObject("ZoomOutPanel", canvas, {200, 200});
    area = uiObject("AreaRect", corner, {200, 200});
    marker = uiObject("TargetImage", area, {30, 30});
    arrow = uiObject("DirectionImage", area, {10, 10});
    zoom = uiObject("ZoomPanel", canvas, {1280, 720});
    frame = uiObject("ZoomArea", uiObject("ZoomFrame", zoom, {600, 600}), {600, 600});
    uiObject("ChangeCameraView", canvas, {76, 56});  // a button made after the panel
    zoom->setActive(false);

    mapObject = engine.createObject("MiniMapCamera");
    mapObject->transform().setPosition({0, 60, 0});
    mapObject->transform().setEulerAngles({90, 0, 0});
    camera = mapObject->addComponent<Camera>();
    camera->setTargetTexture(Texture::renderTarget("view", 64, 64));
    camera->setFarClip(150);
    map = mapObject->template addComponent<Map>();
    map->TargetImage = marker->getComponent<Image>();
    map->DirectionImage = arrow->getComponent<Image>();
    map->AreaRect = area->getComponent<RectTransform>();
    map->ZoomOutPanel = corner;
    map->ZoomPanel = zoom;
    map->ImagePrefabs = {Template("icon", [this](Engine& e) { return uiObject("icon", nullptr, {12, 12}); })};

    player = engine.createObject("player");
    map->Target = player;
  }
  void TearDown() override { constants::resetToProgramStart(); }

  GameObject* uiObject(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* o = engine.createObject(name, parent);
    auto* r = o->addComponent<RectTransform>();
    r->setSizeDelta(size);
    o->addComponent<Image>();
    return o;
  }
  MiniMapItem* item(const char* name, glm::vec3 at, bool isPlayer = false, int icon = 0) {
    GameObject* o = isPlayer ? player : engine.createObject(name);
    o->transform().setPosition(at);
    auto* i = o->addComponent<MiniMapItem>();
    i->Traget = o;
    i->isPlayer = isPlayer;
    i->PrefabIndex = icon;
    return i;
  }
  void frames(int n) {
    for (int k = 0; k < n; ++k) engine.runFrame(1.0 / 60);
  }
  static glm::vec2 at(GameObject* o) { return o->getComponent<RectTransform>()->anchoredPosition(); }
  static glm::vec2 size(GameObject* o) { return o->getComponent<RectTransform>()->sizeDelta(); }
  static float roll(GameObject* o) { return o->transform().localEulerAngles().z; }

  Engine engine;
  GameObject *corner, *area, *marker, *arrow, *zoom, *frame, *mapObject, *player;
  Camera* camera;
  Map* map;
};

using umMiniMapTest = MapFixture<umMiniMap>;
using MiniMap1Test = MapFixture<MiniMap1>;

TEST_F(umMiniMapTest, IconsAreMadeThenShownFromTheNextFrameAndEaseTowardTheModesSize) {
  item("player", {0, 0, 0}, true);
  MiniMapItem* passenger = item("passenger", {0, 0, 10});
  passenger->gameObject().transform().setEulerAngles({0, 90, 0});
  frames(1);  // starts register the items; the map step makes the icon
  ASSERT_TRUE(passenger->ItemTranform);
  GameObject* icon = &passenger->ItemTranform->gameObject();
  EXPECT_EQ(icon->transform().parent(), &area->transform());
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_EQ(size(icon), glm::vec2(12, 12));
  frames(1);
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_GT(at(icon).y, 0);  // north of the player: above the centre
  EXPECT_NEAR(at(icon).x, 0, 1e-3);
  EXPECT_NEAR(deltaAngle(roll(icon), -90), 0, 1e-3);  // turned with its object
  frames(120);
  EXPECT_NEAR(size(icon).x, 40, 0.01f);
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  frames(120);
  EXPECT_NEAR(size(icon).x, 20, 0.01f);
}

TEST_F(umMiniMapTest, PlayerMarkerSitsInTheCentreTurningWithTheVehicleAndMovesOnTheLargeMap) {
  item("player", {20, 0, -15}, true);
  player->transform().setEulerAngles({0, 30, 0});
  frames(2);
  EXPECT_EQ(at(marker), glm::vec2(0, 0));
  EXPECT_NEAR(deltaAngle(roll(marker), -30), 0, 1e-3);
  // The camera follows the player at its own height.
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(20, 60, -15));
  map->ZoomCamera();
  frames(1);
  // From 430 m over the origin the player is right of and below the centre.
  EXPECT_GT(at(marker).x, 0);
  EXPECT_LT(at(marker).y, 0);
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(0, 430, 0));
  map->ZoomOut();
  frames(1);
  EXPECT_EQ(at(marker), glm::vec2(0, 0));
}

TEST_F(umMiniMapTest, ObjectiveMarkerFollowsTheFlagsAndStaysPinnedAtTheEdgePointingAtIt) {
  item("player", {0, 0, 0}, true);
  GameObject* passenger = engine.createObject("passenger");
  passenger->setTag("person1");
  passenger->transform().setPosition({0, 0, 500});  // far north
  GameObject* drop = engine.createObject("drop");
  drop->setTag("droppoint");
  drop->transform().setPosition({-500, 0, 0});  // far west
  constants::pickinstantiated = true;
  frames(1);
  EXPECT_EQ(map->Target2.get(), passenger);
  EXPECT_NEAR(at(arrow).x, 0, 1e-3);
  EXPECT_NEAR(at(arrow).y, 100 - map->BorderOffScreen, 1e-3);
  EXPECT_NEAR(deltaAngle(roll(arrow), 0), 0, 1e-3);  // points up
  EXPECT_EQ(arrow->transform().siblingIndex(), area->childCount() - 1);  // drawn on top
  constants::pickinstantiated = false;
  constants::dropinstantiated = true;
  frames(1);
  EXPECT_EQ(map->Target2.get(), drop);
  EXPECT_NEAR(at(arrow).x, -(100 - map->BorderOffScreen), 1e-3);
  EXPECT_NEAR(deltaAngle(roll(arrow), 90), 0, 1e-3);  // points left
  // A flag with no object found keeps the objective; an objective that has gone hides the marker.
  constants::dropinstantiated = false;
  constants::pickinstantiated = true;
  engine.destroy(passenger);
  frames(1);
  EXPECT_EQ(map->Target2.get(), drop);
  engine.destroy(drop);
  frames(2);
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(umMiniMapTest, ZoomSwitchesAreIgnoredWhenRepeatedAndRefitTheAreaATenthOfASecondLater) {
  item("player", {5, 0, 5}, true);
  frames(1);
  map->ZoomCamera();
  EXPECT_TRUE(map->isZoom);
  EXPECT_FALSE(RenderSettings::of(engine).fog());
  EXPECT_EQ(camera->farClip(), 450);
  EXPECT_TRUE(zoom->activeSelf());
  EXPECT_EQ(zoom->transform().siblingIndex(), zoom->parent()->childCount() - 1);  // over the HUD
  EXPECT_EQ(area->transform().parent(), &frame->transform());
  mapObject->transform().setPosition({1, 430, 1});
  map->ZoomCamera();  // ignored: the camera stays where it was put
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(1, 430, 1));
  frames(5);
  EXPECT_EQ(size(area), glm::vec2(200, 200));  // not yet
  frames(2);
  EXPECT_EQ(size(area), glm::vec2(600, 600));

  map->ZoomOut();
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(1, 60, 1));
  EXPECT_TRUE(RenderSettings::of(engine).fog());
  EXPECT_EQ(camera->farClip(), 150);
  EXPECT_FALSE(zoom->activeSelf());
  EXPECT_EQ(area->transform().parent(), &corner->transform());
  map->ZoomOut();  // ignored
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(1, 60, 1));
  frames(7);
  EXPECT_EQ(size(area), glm::vec2(200, 200));
  // At time scale 0 the re-fit waits.
  map->ZoomCamera();
  engine.setTimeScale(0);
  frames(30);
  EXPECT_EQ(size(area), glm::vec2(200, 200));
  engine.setTimeScale(1);
  frames(8);
  EXPECT_EQ(size(area), glm::vec2(600, 600));
}

TEST_F(umMiniMapTest, LeftOverItemsBadIconIndicesAndAMissingTargetAreHandled) {
  item("player", {0, 0, 0}, true);
  MiniMapItem* passenger = item("passenger", {0, 0, 10});
  MiniMapItem* odd = item("odd", {0, 0, 10}, false, 7);
  frames(2);
  ASSERT_TRUE(passenger->ItemTranform);
  EXPECT_FALSE(odd->ItemTranform);  // no template 7: left off the map
  const int icons = area->childCount();
  engine.destroy(&passenger->gameObject());  // a passenger who has left takes the icon along
  frames(2);
  EXPECT_EQ(area->childCount(), icons - 1);
  // Without Target the map does nothing: no icons, the camera stays.
  map->Target = nullptr;
  engine.destroy(player);
  item("late", {0, 0, 0});
  mapObject->transform().setPosition({3, 60, 3});
  frames(3);
  EXPECT_EQ(area->childCount(), icons - 1);
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(3, 60, 3));
}

TEST_F(umMiniMapTest, NamedPlacesAreLookedUpByTheirNames) {
  GameObject* home = engine.createObject("home");
  GameObject* shop = engine.createObject("shop");
  map->ExtraTransforms = {home, nullptr, nullptr, shop};
  map->SetTarget("Shop");  // before the table is built: nothing
  EXPECT_FALSE(map->Target2);
  map->findAllTargets();
  map->SetTarget("Shop");
  EXPECT_EQ(map->Target2.get(), shop);
  map->SetTarget("Silo");
  EXPECT_EQ(map->Target2.get(), home);
  for (const char* name : {"Pump", "BuyField1", "Inn", "nowhere"}) {
    map->SetTarget(name);
    EXPECT_EQ(map->Target2.get(), home) << name;
  }
}

TEST_F(MiniMap1Test, ObjectiveFromSceneDataIconsOf40UnturnedPlayerMarkerLeftInPlaceAndHiddenWhenZoomed) {
  // Items do not register with MiniMap1: the scene gives it its list.
  MiniMapItem* self = item("player", {10, 0, 0}, true);
  MiniMapItem* other = item("passenger", {0, 0, 10});
  other->gameObject().transform().setEulerAngles({0, 90, 0});
  map->AllItems = {self, other};
  GameObject* objective = engine.createObject("objective");
  objective->setTag("person1");
  objective->transform().setPosition({0, 0, 500});
  constants::pickinstantiated = true;  // ignored by MiniMap1
  marker->getComponent<RectTransform>()->setAnchoredPosition({7, 7});
  player->transform().setEulerAngles({0, 45, 0});
  frames(2);
  EXPECT_FALSE(map->Target2);
  EXPECT_FALSE(arrow->activeSelf());
  map->Target2 = objective;
  frames(120);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_NEAR(size(arrow).x, 40, 0.01f);
  ASSERT_TRUE(other->ItemTranform);
  GameObject* icon = &other->ItemTranform->gameObject();
  EXPECT_NEAR(size(icon).x, 40, 0.01f);
  EXPECT_NEAR(deltaAngle(roll(icon), 0), 0, 1e-3);  // not turned
  EXPECT_EQ(at(marker), glm::vec2(7, 7));          // not re-centred
  EXPECT_NEAR(deltaAngle(roll(marker), -45), 0, 1e-3);
  EXPECT_EQ(mapObject->transform().position(), glm::vec3(10, 60, 0));
  // City mode makes no difference to its icons.
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  frames(60);
  EXPECT_NEAR(size(icon).x, 40, 0.01f);
  // Zoomed, the marker hides and the player item still has no icon.
  map->ZoomCamera();
  frames(1);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(self->ItemTranform);
  map->ZoomOut();
  EXPECT_TRUE(marker->activeSelf());
}

}  // namespace
}  // namespace fm
