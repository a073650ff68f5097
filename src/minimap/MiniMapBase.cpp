/*
 * Keeps an overhead camera and the icons drawn over its picture in step with the world. World
 * positions go through the camera to viewport coordinates and from there to positions inside
 * AreaRect, held within a border. ZoomCamera and ZoomOut move that same area between a large and a
 * corner frame, and a delayed sequence then fits it to its new parent. Derived maps such as
 * MiniMap1 supply their own lateUpdate and override findAllTargets and zoomChanged.
 */
#include "minimap/MiniMapBase.h"

#include <cmath>
#include <utility>

#include "minimap/MiniMapItem.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fm {

namespace {

// Yaw in degrees (0 along +z, 90 along +x) of the direction from `from` to `to` on the ground.
float yawOf(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  // x comes first in atan2 so that the angle is measured from +z: a direction of (5, 0, 0) gives
  // 90.
  return glm::degrees(std::atan2(d.x, d.z));
}

}  // namespace

// Maps viewport 0..1 to offsets from the centre of the area, then clamps, so far objects sit at
// the edge. For a 200 by 200 area with border 10, viewport (1.2, 0.5) gives (140, 0), clamped to
// (90, 0).
glm::vec2 MiniMapBase::placeOnMap(glm::vec2 viewport, glm::vec2 areaSize, float border) {
  const glm::vec2 half = areaSize * 0.5f;
  glm::vec2 p = viewport * areaSize - half;
  // A border wider than half the area would make the limit negative and turn the clamp range
  // inside out; the max with 0 pins the icon to the centre instead.
  const glm::vec2 limit = glm::max(half - glm::vec2(border), glm::vec2(0));
  return glm::clamp(p, -limit, limit);
}

glm::vec2 MiniMapBase::easeSize(glm::vec2 current, float target, float dt) {
  // The step scales with the frame time, so the size approaches the target over several frames.
  // The zero z only pads the vectors for the helper.
  return lerpClamped(glm::vec3(current, 0), glm::vec3(target, target, 0), kSizeRate * dt);
}

void MiniMapBase::start() {
  Cam = getComponent<Camera>();
  if (!Cam) engine().log().warning("MINIMAP: no camera on \"" + gameObject().name() + "\"; icons stay put");
}

glm::vec2 MiniMapBase::areaSize() const {
  const RectTransform* area = AreaRect.get();
  // The size is measured once per frame and shared by all icons. A different area or a changed
  // sizeDelta, as after a refit, forces a new measurement within the frame. AreaRect must be set,
  // because it is dereferenced here; place checks that first.
  if (areaSize_.frame != time().frameCount() || areaSize_.area != area || areaSize_.sizeDelta != area->sizeDelta())
    areaSize_ = {time().frameCount(), area, area->sizeDelta(), area->rect().size};
  return areaSize_.size;
}

void MiniMapBase::place(RectTransform& icon, const glm::vec3& world) const {
  if (!Cam || !AreaRect) return;
  const glm::vec3 v = Cam->worldToViewportPoint(world);
  icon.setAnchoredPosition(placeOnMap({v.x, v.y}, areaSize(), BorderOffScreen));
}

void MiniMapBase::ease(RectTransform& icon, float size) {
  icon.setSizeDelta(easeSize(icon.sizeDelta(), size, time().deltaTime()));
}

bool MiniMapBase::createIcon(MiniMapItem& item) {
  const int index = item.PrefabIndex;
  if (index < 0 || index >= static_cast<int>(ImagePrefabs.size()) || !ImagePrefabs[index]) {
    // The flag lives on the item, so repeated attempts log the bad index once per item.
    if (!item.badIndexReported)
      engine().log().warning("MINIMAP: \"" + item.gameObject().name() + "\" asks for icon " + std::to_string(index) +
                             " of " + std::to_string(ImagePrefabs.size()) + "; it is left off the map");
    item.badIndexReported = true;
    return false;
  }
  if (!AreaRect) return false;
  GameObject* icon = engine().instantiate(ImagePrefabs[index], {0, 0, 0}, glm::quat(1, 0, 0, 0), &AreaRect->gameObject());
  if (!icon) return false;
  // Shown from the next frame on, once it has been placed.
  icon->setActive(false);
  item.ItemTranform = icon->getComponent<RectTransform>();
  if (!item.ItemTranform) {
    engine().log().warning("MINIMAP: icon template " + std::to_string(index) + " has no rectangle");
    engine().destroy(icon);
  }
  return true;
}

void MiniMapBase::showIcon(MiniMapItem& item, RectTransform& icon, float size, bool rotate) {
  // An item without a separate object to track is tracked by its own position.
  GameObject* tracked = item.Traget ? item.Traget.get() : &item.gameObject();
  // An item whose tracked object has gone keeps its icon hidden until it tracks something again.
  const bool live = !tracked->destroyed();
  icon.gameObject().setActive(live);
  if (!live) return;
  place(icon, tracked->transform().position());
  ease(icon, size);
  if (rotate) {
    ImageRotation = icon.transform().localEulerAngles();
    // Only z is replaced, with the yaw negated: a yaw of 90 turns the icon to -90. ImageRotation
    // is scratch space shared with the two markers, so it holds whichever was written last.
    ImageRotation.z = -tracked->transform().eulerAngles().y;
    icon.transform().setLocalEulerAngles(ImageRotation);
  }
}

void MiniMapBase::objectiveMarker(float size) {
  if (!DirectionImage) return;
  GameObject& marker = DirectionImage->gameObject();
  // With no objective (or one that has gone) the marker hides rather than point at nothing.
  const bool shown = Target2 && Target && !Target2->destroyed();
  marker.setActive(shown);
  if (!shown) return;
  // Measured from the objective to the player, which is why 180 is involved below. With the player
  // at the origin and the objective at (10, 0, 0) the yaw is -90 and z becomes 270, the same turn
  // as -90. An objective straight along +z gives 180 and z 0.
  const float a = yawOf(Target2->transform().position(), Target->transform().position());
  ImageRotation = {0, 0, 180 - a};
  marker.transform().setLocalEulerAngles(ImageRotation);
  if (auto* rect = marker.getComponent<RectTransform>()) {
    // place clamps to the border, so an objective beyond the map shows at its edge.
    place(*rect, Target2->transform().position());
    ease(*rect, size);
  }
}

void MiniMapBase::turnPlayerMarker() {
  if (!TargetImage || !Target) return;
  ImageRotation = TargetImage->transform().localEulerAngles();
  ImageRotation.z = -Target->transform().eulerAngles().y;
  TargetImage->transform().setLocalEulerAngles(ImageRotation);
}

void MiniMapBase::followTarget() {
  // While zoomed the camera stays where ZoomCamera put it; following would pull it off the
  // whole-map view.
  if (isZoom || !Target) return;
  // Starts from the current position so that the height survives; only x and z follow the player.
  postion = transform().position();
  const glm::vec3 player = Target->transform().position();
  postion.x = player.x;
  postion.z = player.z;
  transform().setPosition(postion);
}

GameObject* MiniMapBase::zoomFrame() const {
  if (!ZoomPanel) return nullptr;
  // The frame is the first child of the panel's first child, so reordering those in the scene
  // changes where the map area goes.
  GameObject* first = ZoomPanel->child(0);
  return first ? first->child(0) : nullptr;
}

void MiniMapBase::reparentArea(GameObject* frame) {
  if (!AreaRect) return;
  if (!frame) {
    engine().log().warning("MINIMAP: no frame for the map area; it stays where it is");
    return;
  }
  AreaRect->transform().setParent(&frame->transform(), false);
}

void MiniMapBase::ZoomCamera() {
  // A repeated press does nothing. The flag is set before zoomChanged runs, so an override sees
  // the new state.
  if (isZoom) return;
  isZoom = true;
  transform().setPosition({0, kZoomHeight, 0});
  if (Cam) Cam->setFarClip(kZoomFarClip);
  if (ZoomPanel) {
    // Over everything else on its canvas, buttons included.
    ZoomPanel->setActive(true);
    ZoomPanel->transform().setAsLastSibling();
  }
  RenderSettings::of(engine()).setFog(false);
  reparentArea(zoomFrame());
  zoomChanged();
  // A refit to the corner frame may still be waiting from a recent ZoomOut; left running, it would
  // shrink the area after it had moved to the large frame.
  stopSequence("ss1");
  startSequence("ss");
}

void MiniMapBase::ZoomOut() {
  if (!isZoom) return;
  isZoom = false;
  RenderSettings::of(engine()).setFog(true);
  // Lowers the camera from the zoom height. followTarget then keeps that height and brings x and z
  // back over the player. The isZoom check above keeps a second call from lowering it again.
  transform().setPosition(transform().position() - glm::vec3(0, kZoomOutDrop, 0));
  if (Cam) Cam->setFarClip(kCornerFarClip);
  if (ZoomPanel) ZoomPanel->setActive(false);
  reparentArea(ZoomOutPanel.get());
  zoomChanged();
  // Stops a pending fit to the large frame, the mirror of the order in ZoomCamera.
  stopSequence("ss");
  startSequence("ss1");
}

Sequence MiniMapBase::ss() {
  co_await waitSeconds(kRefitDelay);
  // Looked up after the wait, so the fit uses the frame as it is then. Without a frame or an area
  // the sequence ends and changes nothing.
  GameObject* frame = zoomFrame();
  RectTransform* frameRect = frame ? frame->getComponent<RectTransform>() : nullptr;
  if (!AreaRect || !frameRect) co_return;
  AreaRect->setSizeDelta(frameRect->rect().size);
  AreaRect->setAnchoredPosition({0, 0});
}

Sequence MiniMapBase::ss1() {
  co_await waitSeconds(kRefitDelay);
  RectTransform* frameRect = ZoomOutPanel ? ZoomOutPanel->getComponent<RectTransform>() : nullptr;
  if (!AreaRect || !frameRect) co_return;
  // Takes the corner frame's size, and the zero position below drops any offset left from the
  // other frame.
  AreaRect->setSizeDelta(frameRect->rect().size);
  AreaRect->setAnchoredPosition({0, 0});
}

void MiniMapBase::findAllTargets() {
  static const char* const kNames[] = {"Home", "Home Gas Station", "City Gas Station", "Shop"};
  // Names go with elements by position. A shorter list or an unset element simply adds no entry.
  for (std::size_t i = 0; i < ExtraTransforms.size() && i < 4; ++i)
    if (ExtraTransforms[i]) AllTargets[kNames[i]] = ExtraTransforms[i];
}

const MiniMapBase::Place* MiniMapBase::namedPlace(const std::string& targetName) {
  // Several names differ from their keys: "Silo" looks up "Home", and "Pump" looks up "City Gas
  // Station". The table is static, so the returned pointer stays valid.
  static const Place kPlaces[] = {{"HomePump", "Home Gas Station", "Home Gas Station"},
                                  {"Pump", "City Gas Station", "City Gas Station"},
                                  {"Shop", "Shop", "Shop"},
                                  {"Silo", "Home", "Home Silos"},
                                  {"DairyFarm", "DairyForm", "DairyForm"},
                                  {"WindFactory", "WindFactory", "WindFactory"},
                                  {"OilFactory", "OilFactory", "OilFactory"},
                                  {"Station", "Railway Station", "Railway Station"},
                                  {"Inn", "Inn", "Inn"}};
  for (const Place& p : kPlaces)
    if (targetName == p.name) return &p;
  return nullptr;
}

GameObject* MiniMapBase::knownPlace(const std::string& targetName) const {
  const Place* p = namedPlace(targetName);
  if (!p) return nullptr;
  auto it = AllTargets.find(p->key);
  // A name in the table may still have no object in AllTargets; that gives null, just like an
  // unknown name.
  return it == AllTargets.end() ? nullptr : it->second.get();
}

void MiniMapBase::SetTarget(const std::string& targetName) {
  // An unresolved name leaves the current objective in place instead of clearing it.
  if (GameObject* place = knownPlace(targetName)) Target2 = place;
}

void MiniMapBase::registerNames(NameTable& names) {
  // The zoom methods start and stop the sequences by these strings, so they must match.
  names.sequence("ss", [this] { return ss(); });
  names.sequence("ss1", [this] { return ss1(); });
  names.method("ZoomCamera", [this] { ZoomCamera(); });
  names.method("ZoomOut", [this] { ZoomOut(); });
}

void MiniMapBase::describe(FieldList& fields) const {
  fields.add("Target", Target);
  fields.add("Target2", Target2);
  fields.add("BorderOffScreen", BorderOffScreen);
  fields.add("isZoom", isZoom);
  fields.add("farClip", Cam ? Cam->farClip() : 0.0f);  // the map camera's, for the inspector
  fields.add("postion", postion);
  fields.add("ImageRotation", ImageRotation);
  fields.add("AllItems", AllItems.size());
  fields.add("AllTargets", AllTargets.size());
}

}  // namespace fm
