#include "content/minimap/MiniMapContent.h"

#include <string>
#include <utility>

#include "minimap/MiniMapItem.h"
#include "minimap/umMiniMap.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fm::MiniMapContent {

namespace {

constexpr float kZoomEdge = 640;             // the large map, canvas units
constexpr float kStartIconSize = 12;         // icons grow from this to their size on the map
constexpr float kBorder = 14;                // pinned icons stay this far inside the map's edge

RectTransform* rect(GameObject& o, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  auto* r = o.addComponent<RectTransform>();
  r->setAnchors(anchor, anchor);
  r->setPivot(anchor);
  r->setSizeDelta(size);
  r->setAnchoredPosition(offset);
  return r;
}

Image* image(GameObject& o, const char* sprite, glm::vec4 colour, bool takesPointer = false) {
  auto* i = o.addComponent<Image>();
  i->setSprite(sprite);
  i->setColor(colour);
  i->setRaycastTarget(takesPointer);
  return i;
}

Template iconTemplate(std::string name, const char* sprite, glm::vec4 colour) {
  return Template(name, [name, sprite, colour](Engine& e) {
    GameObject* o = e.createObject(name);
    rect(*o, {0.5f, 0.5f}, {kStartIconSize, kStartIconSize}, {0, 0});
    image(*o, sprite, colour);
    return o;
  });
}

Button* roundButton(Engine& e, GameObject& parent, const char* handler, const char* caption, glm::vec2 anchor,
                    glm::vec2 offset) {
  GameObject* o = e.createObject(handler, &parent);
  rect(*o, anchor, {56, 56}, offset);
  image(*o, "circle", {1, 1, 1, 0.8f}, true);
  auto* t = o->addComponent<Text>();
  t->setText(caption);
  t->setFontSize(34);
  t->setBold(true);
  t->setColor({0.1f, 0.1f, 0.1f, 1});
  t->setAlignment(TextAlignment::MiddleCenter);
  return o->addComponent<Button>();
}

}  // namespace

// Draws the drawn map through the map camera's eyes: the same view `lift` metres higher, over the
// layer held at the world's height under the camera.
class MapLens : public Component {
 public:
  Handle<Camera> source;
  Handle<GameObject> layer;
  float lift = 0;
  std::function<float(float, float)> groundAt;

  void lateUpdate() override {
    Camera* from = source.get();
    Camera* lens = getComponent<Camera>();
    if (!from || !lens) return;
    lens->setFieldOfView(from->fieldOfView());
    lens->setNearClip(from->nearClip());
    lens->setFarClip(from->farClip());
    const glm::vec3 at = from->transform().position();
    // Straight over the camera in the world (the camera is turned to look down, so not along its
    // own up axis).
    transform().setPosition(at + glm::vec3(0, lift, 0));
    if (GameObject* l = layer.get())
      l->transform().setPosition({0, lift + (groundAt ? groundAt(at.x, at.z) : 0.0f), 0});
  }
};

umMiniMap* build(Engine& e, GameObject& hud, GameObject& player, glm::vec2 cornerOffset,
                 const DrawnMap* drawn) {
  TexturePtr view = Texture::renderTarget(kViewTexture, kTexturePixels, kTexturePixels);
  TextureLibrary::of(e).add(view);

  GameObject* cameraObject = e.createObject("MiniMapCamera");
  const glm::vec3 p = player.transform().position();
  cameraObject->transform().setPosition({p.x, kCameraHeight, p.z});
  cameraObject->transform().setEulerAngles({90, 0, 0});  // straight down, north up
  auto* camera = cameraObject->addComponent<Camera>();
  camera->setTargetTexture(view);
  camera->setFieldOfView(60);
  camera->setFarClip(umMiniMap::kCornerFarClip);
  camera->setNearClip(1);
  camera->setClear(CameraClear::SolidColor);
  camera->setBackgroundColor({0.16f, 0.22f, 0.14f, 1});
  camera->setDepth(-10);
  // The vehicle, people and small props lie under the markers or are specks at this height.
  camera->setMinimumObjectPixels(kSmallestMapObjectPixels);
  // The high tier's detail at every tier: coarser ground would rise over the tracks and yards.
  camera->setMaximumDetailPixels(4);
  if (drawn && drawn->layer) {
    // The camera stays for the icons' sake (their places come from its view); the lens draws.
    GameObject* lensObject = e.createObject("MapLens", cameraObject);
    lensObject->transform().setPosition(cameraObject->transform().position() + glm::vec3(0, drawn->lift, 0));
    auto* lens = lensObject->addComponent<Camera>();
    lens->setTargetTexture(view);
    lens->setFieldOfView(camera->fieldOfView());
    lens->setNearClip(camera->nearClip());
    lens->setFarClip(camera->farClip());
    lens->setClear(CameraClear::SolidColor);
    lens->setBackgroundColor(camera->backgroundColor());
    lens->setDepth(camera->depth());
    camera->setEnabled(false);
    auto* follow = lensObject->addComponent<MapLens>();
    follow->source = camera;
    follow->layer = drawn->layer;
    follow->lift = drawn->lift;
    follow->groundAt = drawn->groundAt;
  }

  // The corner frame; the map area fills it and holds the picture and the icons.
  GameObject* corner = e.createObject("ZoomOutPanel", &hud);
  rect(*corner, {0, 1}, {kCornerSize, kCornerSize}, cornerOffset);
  image(*corner, "white", {0.05f, 0.05f, 0.05f, 0.8f});
  GameObject* area = e.createObject("AreaRect", corner);
  auto* areaRect = rect(*area, {0.5f, 0.5f}, {kCornerSize, kCornerSize}, {0, 0});
  GameObject* picture = e.createObject("MapView", area);
  picture->addComponent<RectTransform>()->stretchToParent();
  image(*picture, kViewTexture, {1, 1, 1, 1});
  GameObject* playerMarker = e.createObject("TargetImage", area);
  rect(*playerMarker, {0.5f, 0.5f}, {30, 30}, {0, 0});
  auto* playerImage = image(*playerMarker, "arrow", {0.2f, 0.6f, 1.0f, 1});
  GameObject* objectiveMarker = e.createObject("DirectionImage", area);
  rect(*objectiveMarker, {0.5f, 0.5f}, {20, 20}, {0, 0});
  auto* objectiveImage = image(*objectiveMarker, "arrow", {1.0f, 0.2f, 0.15f, 1});
  // Beside the frame rather than in it: the area moves back into the frame after every zoom and
  // would then cover it.
  Button* zoomIn = roundButton(e, hud, "ZoomCamera", "+", {0, 1},
                               cornerOffset + glm::vec2(kCornerSize + 8, 0));

  // The large map: a dimmed screen, the frame (child 0) with the area's holder (its child 0).
  GameObject* zoomPanel = e.createObject("ZoomPanel", &hud);
  zoomPanel->addComponent<RectTransform>()->stretchToParent();
  image(*zoomPanel, "white", {0, 0, 0, 0.6f}, true);
  GameObject* frame = e.createObject("ZoomFrame", zoomPanel);
  rect(*frame, {0.5f, 0.5f}, {kZoomEdge + 12, kZoomEdge + 12}, {0, 0});
  image(*frame, "white", {0.05f, 0.05f, 0.05f, 0.9f});
  GameObject* holder = e.createObject("ZoomArea", frame);
  rect(*holder, {0.5f, 0.5f}, {kZoomEdge, kZoomEdge}, {0, 0});
  Button* zoomOut = roundButton(e, *zoomPanel, "ZoomOut", "X", {0.5f, 0.5f},
                                {kZoomEdge / 2 + 44, kZoomEdge / 2 - 28});
  zoomPanel->setActive(false);

  auto* map = cameraObject->addComponent<umMiniMap>();
  map->Target = &player;
  map->TargetImage = playerImage;
  map->DirectionImage = objectiveImage;
  map->AreaRect = areaRect;
  map->ZoomOutPanel = corner;
  map->BorderOffScreen = kBorder;
  map->ZoomPanel = zoomPanel;
  map->ImagePrefabs = {iconTemplate("passengericon", "circle", {0.2f, 0.9f, 0.3f, 1}),
                       iconTemplate("dropicon", "ring", {1.0f, 0.8f, 0.15f, 1}),
                       iconTemplate("trafficicon", "panel", {0.85f, 0.85f, 0.9f, 1})};
  zoomIn->onClick().addListener(static_cast<MiniMapBase*>(map), &MiniMapBase::ZoomCamera);
  zoomOut->onClick().addListener(static_cast<MiniMapBase*>(map), &MiniMapBase::ZoomOut);
  return map;
}

void addItem(GameObject& object, int icon) {
  auto* item = object.addComponent<MiniMapItem>();
  item->Traget = &object;
  item->PrefabIndex = icon;
}

void addPlayerItem(GameObject& vehicle) {
  auto* item = vehicle.addComponent<MiniMapItem>();
  item->Traget = &vehicle;
  item->isPlayer = true;
}

}  // namespace fm::MiniMapContent
