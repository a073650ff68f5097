// What the two overhead maps (umMiniMap and MiniMap1) share: their fields, the mapping of world
// positions onto the map area, easing icon sizes, the zoom switch with its re-fit a tenth of a
// second later, and the named places. Each map says in its own lateUpdate how it runs its step.
//
// The map is drawn by the camera on the same object, looking straight down; a UI image in the map
// area shows what it draws. Positions go through that camera's viewport onto the map area
// (`AreaRect`): viewport (0.5, 0.5) is the area's centre, and icons outside the view stay on the
// area's edge, `BorderOffScreen` inside it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Template.h"

namespace fm {

class Camera;
class Image;
class MiniMapItem;
class RectTransform;

class MiniMapBase : public Component {
 public:
  // --- fields, in the game's declaration order ---
  Handle<GameObject> Target;                    // the player; the camera follows it
  Handle<GameObject> Target2;                   // the current objective
  std::vector<Handle<GameObject>> ExtraTransforms;  // named places, see findAllTargets
  Handle<Image> TargetImage;                    // the player marker
  Handle<Image> DirectionImage;                 // the objective marker
  Handle<RectTransform> AreaRect;               // the map area holding every icon
  glm::vec3 postion{0};                         // scratch: the camera's position
  glm::vec3 ImageRotation{0};                   // scratch: a marker's Euler angles
  float BorderOffScreen = 0.01f;                // canvas units between a pinned icon and the edge
  Handle<GameObject> ZoomOutPanel;              // the corner frame: the area's parent while not zoomed
  Handle<GameObject> ZoomPanel;                 // the large map's frame (its child 0's child 0 holds the area)
  std::vector<Template> ImagePrefabs;           // icon templates, by MiniMapItem::PrefabIndex
  Handle<Camera> Cam;                           // the camera on this object
  bool isZoom = false;                          // the large map is shown
  std::map<std::string, Handle<GameObject>> AllTargets;  // named places, by name
  std::vector<Handle<MiniMapItem>> AllItems;    // registered items, in registration order

  // Camera heights and far clipping of the two states, metres.
  static constexpr float kZoomHeight = 430;
  static constexpr float kZoomFarClip = 450;
  static constexpr float kZoomOutDrop = 370;  // 430 - 370 = 60, the corner map's height
  static constexpr float kCornerFarClip = 150;
  static constexpr float kRefitDelay = 0.1f;  // s of game time before the area fits its new frame
  static constexpr float kSizeRate = 8;       // icon size easing, per second

  // The anchored position of an icon for viewport point (vx, vy) on an area of `areaSize`: offsets
  // from the area's centre, held `border` inside its edges.
  static glm::vec2 placeOnMap(glm::vec2 viewport, glm::vec2 areaSize, float border);
  // One frame of easing a square icon toward `target` units.
  static glm::vec2 easeSize(glm::vec2 current, float target, float dt);

  void ZoomCamera();
  void ZoomOut();
  // Fills AllTargets from ExtraTransforms (element 0 "Home", 1 "Home Gas Station", 2 "City Gas
  // Station", 3 "Shop"); missing elements are left out.
  virtual void findAllTargets();
  // Points the objective marker at a named place; unknown names, and places not in AllTargets,
  // change nothing.
  virtual void SetTarget(const std::string& targetName);

  void start() override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

 protected:
  struct Place {
    const char* name;  // what SetTarget is given
    const char* key;   // its key in AllTargets
    const char* text;  // what the detail text says
  };
  static const Place* namedPlace(const std::string& targetName);
  // The object of a named place that AllTargets holds, or null.
  GameObject* knownPlace(const std::string& targetName) const;
  // Puts an icon where a world position falls on the map.
  void place(RectTransform& icon, const glm::vec3& world) const;
  // The item pass for one item; `rotate` turns the icon with its object, `size` is its target.
  void showIcon(MiniMapItem& item, RectTransform& icon, float size, bool rotate);
  // Creates the icon of an item that has none yet (shown from the next frame). False when the
  // item's PrefabIndex names no template (reported once per item).
  bool createIcon(MiniMapItem& item);
  // The objective marker: turned from the player toward the objective and placed on it.
  void objectiveMarker(float size);
  void turnPlayerMarker();
  void followTarget();
  void ease(RectTransform& icon, float size);
  // The frame the map area sits in while zoomed, or null.
  GameObject* zoomFrame() const;
  // What MiniMap1 also does with the player marker on a zoom change.
  virtual void zoomChanged() {}

 private:
  // The map area's size, worked out once a frame (a walk up the UI tree) for all the icons the
  // late step places in it; worked out again when the area itself is resized.
  struct AreaSize {
    std::uint64_t frame = ~0ull;
    const RectTransform* area = nullptr;
    glm::vec2 sizeDelta{0};
    glm::vec2 size{0};
  };
  mutable AreaSize areaSize_;
  glm::vec2 areaSize() const;

  Sequence ss();
  Sequence ss1();
  void reparentArea(GameObject* frame);
};

}  // namespace fm
