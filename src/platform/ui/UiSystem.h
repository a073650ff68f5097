// The user-interface model: root canvases, their scaling to the window, pointer dispatch and lookup
// of elements by name. Headless it is the whole UI; the window backend draws drawList() and feeds
// the pointers.
//
// Scaling: the canvas is 720 units high at any window size ("scale with screen size, match
// height"): one canvas unit is screenHeight / 720 pixels and the canvas is screenWidth / that units
// wide, so at 1280 x 720 pixels it is exactly 1280 x 720 units and a wider window gets a wider
// canvas. Screen and canvas coordinates both start at the lower-left corner with y up.
//
// Pointers (mouse, each finger, play-script presses) are told apart by an id. A pointer going down
// is taken by the topmost element under it: root canvases in draw order (sort order, then creation),
// within a tree later siblings and children over earlier ones, only objects active in the scene.
// The elements that catch the pointer are enabled Images and Texts with raycastTarget set and enabled
// controls (Button, Slider, DragArea); the pointer then goes to the nearest enabled control on the
// caught element's object or above it. When that control is not interactable, or there is none,
// the pointer is swallowed: nothing behind a panel is pressed through it. The pressed control keeps
// the pointer's moves and its coming up, wherever it moves; a button clicks when the pointer comes up
// over it again.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace fm {

class Canvas;
class DragArea;
class Image;
class Text;

// One thing to draw, back to front: an object's image, then its text.
struct UiDrawItem {
  const GameObject* object = nullptr;
  const Image* image = nullptr;  // exactly one of image and text is set
  const Text* text = nullptr;
  UiRect rect;  // canvas units
};

class UiSystem {
 public:
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;
  // Pointer ids from here on are handed out to press() and click(); keep device ids below it.
  static constexpr int kFirstScriptPointer = 1000;

  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // --- screen and canvas ---
  // The window's drawable size in pixels (the backend calls this on resize). Default 1280 x 720;
  // sizes below 1 pixel are taken as 1.
  void setScreenSize(int widthPixels, int heightPixels);
  glm::ivec2 screenSize() const { return screen_; }
  // Pixels per canvas unit.
  float scale() const { return static_cast<float>(screen_.y) / kReferenceHeight; }
  // The whole canvas in canvas units: (screen width / scale, 720).
  glm::vec2 canvasSize() const;
  glm::vec2 screenToCanvas(const glm::vec2& screen) const { return screen / scale(); }
  glm::vec2 canvasToScreen(const glm::vec2& canvas) const { return canvas * scale(); }
  // Live root canvases, active or not, back to front.
  std::vector<Canvas*> canvases() const;
  // What is visible now, back to front: enabled images and texts on active objects under active
  // root canvases. Pointers in it are good for this frame only.
  std::vector<UiDrawItem> drawList() const;

  // --- pointers (screen pixels) ---
  void pointerDown(int pointerId, const glm::vec2& screenPosition);
  void pointerMove(int pointerId, const glm::vec2& screenPosition);
  void pointerUp(int pointerId, const glm::vec2& screenPosition);
  // The pointer is gone without coming up (window lost focus, touch cancelled): its control
  // forgets the press, no pointer-up and no click.
  void pointerCancel(int pointerId);
  // The control that a pointer going down at this position would reach; null when none (or when
  // the topmost element there swallows it).
  Selectable* hitTest(const glm::vec2& screenPosition) const;
  // The position of the latest pointer event, screen pixels (what the game reads as "the pointer").
  glm::vec2 pointerPosition() const { return lastPosition_; }
  bool pointerIsDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
  int pointersDown() const { return static_cast<int>(pointers_.size()); }

  // --- presses aimed at one control (play scripts, tests) ---
  // As if a new finger landed on the middle of `target`, whatever lies over it. False, and nothing
  // happens, when the control does not accept the pointer (hidden, disabled, not interactable).
  bool press(Selectable& target);
  // Lifts every pointer pressing `target` over its middle (a button clicks). False when none was.
  bool release(Selectable& target);
  // press then release; false when the press was refused.
  bool click(Selectable& target);
  // Begins a drag on `area` at screen x `x1`, one drag event at `x2`, then lifts the pointer; y is
  // the middle of the area. False when the area does not accept the pointer.
  bool drag(DragArea& area, float x1, float x2);

  // --- keys and gamepad buttons ---
  // A key acts only on a control that a pointer going down on its middle would reach now: active,
  // enabled, interactable, not on its way out (destroyed this frame), and the topmost element there.
  bool pointerCouldPress(const Selectable& control) const;
  // The first control of that name (creation order) that carries a T and pointerCouldPress.
  template <class T>
  T* findPressable(std::string_view name) const {
    for (GameObject* o : engine_.objects())
      if (o->name() == name && !o->destroyed() && o->activeInHierarchy())
        if (T* t = o->getComponent<T>(); t && pointerCouldPress(*t)) return t;
    return nullptr;
  }
  // The controls of the topmost overlay that keys move between: buttons and sliders a pointer could
  // press now, on the topmost live root canvas that has any, in draw order.
  std::vector<Selectable*> focusCandidates() const;
  // The focused control, null when none or when a pointer could no longer press it (its overlay
  // went or another lies over it).
  Selectable* focused() const;
  enum class FocusMove { Up, Down, Left, Right };
  // Moves the focus to the nearest candidate in that direction (a slider in focus takes left and
  // right as a step of its value instead). Without a focus the first move focuses `preferred` when
  // it is a candidate, else the first candidate. False when there is nothing to focus.
  bool moveFocus(FocusMove move, std::string_view preferred = {});
  // Clicks the focused button as a pointer would (press and release over it); false when none.
  bool clickFocused();
  // A pointer took over: no focus is shown until the next key move.
  void clearFocus() { focus_.reset(); }

  // --- lookup ---
  // The first object with that name that carries a RectTransform, active or not, in creation order.
  GameObject* findElement(std::string_view name) const;
  // The first object with that name, active in the scene, that carries a T (a Button for `click`).
  template <class T>
  T* findActive(std::string_view name) const {
    for (GameObject* o : engine_.objects())
      if (o->name() == name && !o->destroyed() && o->activeInHierarchy())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // A UI field of the element on `object`, as play scripts read it: "text", "fill", "enabled"
  // (of its image, else its text), "active", "interactable", "value", "sprite". Null when the object
  // lacks what the field needs; nullopt for a field name that does not exist.
  static std::optional<nlohmann::json> elementField(const GameObject& object, std::string_view field);

  // Internal: kept up by Canvas.
  void registerCanvas(Canvas& canvas);
  void unregisterCanvas(Canvas& canvas);

 private:
  struct Pointer {
    Handle<Selectable> target;
    glm::vec2 pressPosition{0};
    glm::vec2 position{0};
  };
  PointerEvent makeEvent(int pointerId, const Pointer& p, const glm::vec2& position) const;
  void guardedCall(const char* what, const std::function<void()>& f);

  Engine& engine_;
  glm::ivec2 screen_{1280, 720};
  std::vector<Handle<Canvas>> canvases_;  // creation order
  std::map<int, Pointer> pointers_;
  glm::vec2 lastPosition_{0};
  int nextScriptPointer_ = kFirstScriptPointer;
  Handle<Selectable> focus_;
};

}  // namespace fm
