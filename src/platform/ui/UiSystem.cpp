/*
 * Turns pointer positions, script presses and focus keys into calls on controls, and flattens the
 * canvas trees into a draw list. Drawing and hit testing share one back-to-front walk, so what is
 * drawn last is what a pointer reaches first. An entry in pointers_ ties a pointer to the control
 * it landed on until it comes up or is cancelled; moves go by that entry, not by a new hit test.
 * Handlers run through guardedCall and may change pointers_, so entries are erased before an up or
 * cancel is dispatched.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <exception>

#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fm {

namespace {

// Walks a canvas tree back to front: each visible object with the rectangle it occupies. An
// inactive object hides its whole subtree; an object without RectTransform passes its parent's
// rectangle on to its children.
template <class F>
void visit(GameObject& o, const UiRect& parentRect, bool isRoot, F&& f) {
  if (!o.activeSelf() || o.destroyed()) return;
  const RectTransform* rt = o.getComponent<RectTransform>();
  // A root takes the given rectangle whole, even when it has a RectTransform of its own.
  const UiRect r = isRoot || !rt ? parentRect : rt->rectIn(parentRect);
  f(o, r);
  // Parents are reported before their children and siblings in order; drawList and hitTest both
  // rely on this for what lies on top.
  for (Transform* child : o.transform().children()) visit(child->gameObject(), r, false, f);
}

// The first enabled control on `o` or above it, up to the canvas root.
Selectable* controlFor(GameObject* o) {
  for (; o; o = o->parent()) {
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
    // Tested after the root's own components, so a control on the root object itself is still
    // found. A nested canvas does not stop the climb.
    if (const Canvas* canvas = o->getComponent<Canvas>(); canvas && canvas->isRoot()) break;
  }
  return nullptr;
}

bool catchesPointer(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget()) return true;
    if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget()) return true;
    // Interactable is not asked here: a greyed-out control must still catch the pointer so that
    // hitTest can swallow it.
    if (dynamic_cast<const Selectable*>(c.get())) return true;
  }
  return false;
}

bool liveCanvas(const Canvas& c) {
  return c.enabled() && c.isRoot() && c.gameObject().activeInHierarchy();
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int widthPixels, int heightPixels) {
  // The minimum of 1 keeps scale() above zero, and canvasSize and screenToCanvas divide by it.
  screen_ = {std::max(widthPixels, 1), std::max(heightPixels, 1)};
}

glm::vec2 UiSystem::canvasSize() const {
  // At 2400 x 1080 pixels the scale is 1.5, so the canvas is 1600 x 720 units.
  return {static_cast<float>(screen_.x) / scale(), kReferenceHeight};
}

void UiSystem::registerCanvas(Canvas& canvas) {
  for (const auto& h : canvases_)
    if (h.get() == &canvas) return;
  canvases_.push_back(&canvas);
}

void UiSystem::unregisterCanvas(Canvas& canvas) {
  // Handles whose canvas is already gone are dropped in the same pass; until then canvases() skips
  // them.
  std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (const auto& h : canvases_)
    if (Canvas* c = h.get(); c && c->isRoot()) out.push_back(c);
  // The sort must be stable: canvases with equal sort order keep their registration order, which
  // decides which one lies on top.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  return out;
}

std::vector<UiDrawItem> UiSystem::drawList() const {
  std::vector<UiDrawItem> items;
  const UiRect whole{glm::vec2(0), canvasSize()};
  for (Canvas* canvas : canvases()) {
    if (!liveCanvas(*canvas)) continue;
    visit(canvas->gameObject(), whole, true, [&](GameObject& o, const UiRect& r) {
      if (const Image* image = o.getComponent<Image>(); image && image->enabled())
        items.push_back({&o, image, nullptr, r});
      if (const Text* text = o.getComponent<Text>(); text && text->enabled())
        items.push_back({&o, nullptr, text, r});
    });
  }
  return items;
}

Selectable* UiSystem::hitTest(const glm::vec2& screenPosition) const {
  const glm::vec2 p = screenToCanvas(screenPosition);
  const UiRect whole{glm::vec2(0), canvasSize()};
  GameObject* top = nullptr;
  for (Canvas* canvas : canvases()) {
    if (!liveCanvas(*canvas)) continue;
    visit(canvas->gameObject(), whole, true, [&](GameObject& o, const UiRect& r) {
      // Each later hit replaces the earlier one, so after the walk over all canvases the topmost
      // catching object is left.
      if (r.contains(p) && catchesPointer(o)) top = &o;
    });
  }
  Selectable* control = controlFor(top);
  // A control that refuses the pointer gives null instead of a search further down; that is how
  // the topmost element swallows a press.
  return control && control->acceptsPointer() ? control : nullptr;
}

PointerEvent UiSystem::makeEvent(int pointerId, const Pointer& p, const glm::vec2& position) const {
  PointerEvent e;
  e.pointerId = pointerId;
  e.position = position;
  e.pressPosition = p.pressPosition;
  // The delta is measured from the pointer's stored position, so callers must build the event
  // before they overwrite that position.
  e.delta = position - p.position;
  e.canvasPosition = screenToCanvas(position);
  return e;
}

void UiSystem::guardedCall(const char* what, const std::function<void()>& f) {
  // A handler that throws loses its own action only; the pointer bookkeeping stays consistent.
  try {
    f();
  } catch (const std::exception& e) {
    engine_.log().error(std::string("UI: ") + what + " handler failed: " + e.what());
  }
}

void UiSystem::pointerDown(int pointerId, const glm::vec2& screenPosition) {
  // A pointer that goes down again without having come up lost its up event: forget that press.
  if (pointers_.count(pointerId)) pointerCancel(pointerId);
  lastPosition_ = screenPosition;
  // The entry is stored even when no control is hit, so pointerIsDown and pointersDown count a
  // press on empty space until it comes up.
  Pointer& p = pointers_[pointerId];
  p.pressPosition = p.position = screenPosition;
  Selectable* target = hitTest(screenPosition);
  p.target = target;
  if (!target) return;
  const PointerEvent e = makeEvent(pointerId, p, screenPosition);
  guardedCall("pointer-down", [&] { target->dispatchDown(e); });
}

void UiSystem::pointerMove(int pointerId, const glm::vec2& screenPosition) {
  lastPosition_ = screenPosition;
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  const PointerEvent e = makeEvent(pointerId, it->second, screenPosition);
  it->second.position = screenPosition;
  Selectable* target = it->second.target.get();
  // The target can be destroyed or have dropped this press since the pointer went down; either way
  // the move goes nowhere, though the position above is still tracked.
  if (target && target->pressedBy(pointerId)) guardedCall("drag", [&] { target->dispatchMove(e); });
}

void UiSystem::pointerUp(int pointerId, const glm::vec2& screenPosition) {
  lastPosition_ = screenPosition;
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  const PointerEvent e = makeEvent(pointerId, it->second, screenPosition);
  Selectable* target = it->second.target.get();
  // Erased before the handler runs, so the handler already sees this pointer as up. The event and
  // target were taken out first because the erase invalidates the iterator.
  pointers_.erase(it);
  if (!target || !target->pressedBy(pointerId)) return;
  // A fresh hit test decides whether the pointer is over the target, so coming up where another
  // element now covers it counts as outside.
  const bool over = hitTest(screenPosition) == target;
  guardedCall("pointer-up", [&] { target->dispatchUp(e, over); });
}

void UiSystem::pointerCancel(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Selectable* target = it->second.target.get();
  pointers_.erase(it);
  if (target && target->pressedBy(pointerId)) {
    std::erase(target->pointers_, pointerId);
    // With two fingers on one control, cancelling the first leaves it pressed; only the loss of
    // the last one cancels the press.
    if (target->pointers_.empty()) guardedCall("cancel", [&] { target->pressCancelled(); });
  }
}

bool UiSystem::press(Selectable& target) {
  if (!target.acceptsPointer() || target.gameObject().destroyed()) return false;
  const int id = nextScriptPointer_++;
  // The target is set directly, without a hit test, so the position only fills in the event. A
  // control without a rectangle gets the middle of the canvas.
  const glm::vec2 at = canvasToScreen(target.getComponent<RectTransform>()
                                          ? target.getComponent<RectTransform>()->rect().center()
                                          : canvasSize() * 0.5f);
  lastPosition_ = at;
  Pointer& p = pointers_[id];
  p.target = &target;
  p.pressPosition = p.position = at;
  const PointerEvent e = makeEvent(id, p, at);
  guardedCall("pointer-down", [&] { target.dispatchDown(e); });
  return true;
}

bool UiSystem::release(Selectable& target) {
  std::vector<int> ids;
  // Ids are collected first because the handlers called below may add or remove pointers, which
  // could break a loop over the map itself.
  for (const auto& [id, p] : pointers_)
    if (p.target.get() == &target && target.pressedBy(id)) ids.push_back(id);
  for (int id : ids) {
    auto it = pointers_.find(id);
    // An earlier handler in this loop may have ended this press already.
    if (it == pointers_.end() || !target.pressedBy(id)) continue;
    const glm::vec2 at = it->second.position;
    const PointerEvent e = makeEvent(id, it->second, at);
    pointers_.erase(it);
    lastPosition_ = at;
    // Over is passed as true without a hit test, so the release counts as on the control even if
    // something covers it.
    guardedCall("pointer-up", [&] { target.dispatchUp(e, true); });
  }
  return !ids.empty();
}

bool UiSystem::click(Selectable& target) {
  if (!press(target)) return false;
  release(target);
  // The result tells whether the press was accepted, not whether its handlers succeeded.
  return true;
}

bool UiSystem::drag(DragArea& area, float x1, float x2) {
  if (!area.acceptsPointer() || area.gameObject().destroyed()) return false;
  const RectTransform* rt = area.getComponent<RectTransform>();
  const float y = canvasToScreen(rt ? rt->rect().center() : canvasSize() * 0.5f).y;
  const int id = nextScriptPointer_++;
  Pointer& p = pointers_[id];
  p.target = &area;
  p.pressPosition = p.position = {x1, y};
  lastPosition_ = p.position;
  const PointerEvent down = makeEvent(id, p, p.position);
  guardedCall("begin-drag", [&] { area.dispatchDown(down); });
  // The begin handler may cancel the pointer or make the control drop it, so both are checked
  // before each further stage.
  if (pointers_.count(id) && area.pressedBy(id)) pointerMove(id, {x2, y});
  if (pointers_.count(id) && area.pressedBy(id)) {
    // The move has stored x2 as the position, so the up event has no delta. From x1 = 100 to x2 =
    // 400 the move carries a delta of 300 and the up 0, with the press still at 100.
    const PointerEvent up = makeEvent(id, pointers_[id], {x2, y});
    pointers_.erase(id);
    guardedCall("end-drag", [&] { area.dispatchUp(up, true); });
  }
  // Clears the entry when the checks above skipped the up; after a normal drag it is already gone.
  pointers_.erase(id);
  return true;
}

bool UiSystem::pointerCouldPress(const Selectable& control) const {
  if (!control.acceptsPointer() || control.gameObject().destroyed()) return false;
  const auto* rt = control.getComponent<RectTransform>();
  if (!rt) return false;
  // Only the middle counts: a control covered there fails even if its edges are free, and one
  // covered only at an edge passes.
  return hitTest(canvasToScreen(rt->rect().center())) == &control;
}

std::vector<Selectable*> UiSystem::focusCandidates() const {
  const UiRect whole{glm::vec2(0), canvasSize()};
  const std::vector<Canvas*> order = canvases();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!liveCanvas(**it)) continue;
    std::vector<Selectable*> found;
    visit((*it)->gameObject(), whole, true, [&](GameObject& o, const UiRect&) {
      // An object that carries both counts once, as its button.
      Selectable* s = o.getComponent<Button>();
      if (!s) s = o.getComponent<Slider>();
      if (s && pointerCouldPress(*s)) found.push_back(s);
    });
    if (!found.empty()) return found;
  }
  return {};
}

Selectable* UiSystem::focused() const {
  Selectable* s = focus_.get();
  // focus_ is left as it is, so the focus returns by itself once the control can be reached again.
  if (!s || !pointerCouldPress(*s)) return nullptr;
  // Only the topmost overlay's controls take the focus: a panel on its own canvas that shows over
  // part of the screen does not leave the focus behind it.
  const std::vector<Selectable*> candidates = focusCandidates();
  return std::find(candidates.begin(), candidates.end(), s) != candidates.end() ? s : nullptr;
}

bool UiSystem::moveFocus(FocusMove move, std::string_view preferred) {
  const std::vector<Selectable*> candidates = focusCandidates();
  if (candidates.empty()) {
    focus_.reset();
    return false;
  }
  Selectable* current = focused();
  // Also taken when a stored focus is currently unreachable. This first key only places the focus;
  // it does not step a slider. If several candidates have the preferred name, the last in draw
  // order is picked.
  if (!current) {
    Selectable* pick = candidates.front();
    for (Selectable* c : candidates)
      if (!preferred.empty() && c->gameObject().name() == preferred) pick = c;
    focus_ = pick;
    return true;
  }
  const bool horizontal = move == FocusMove::Left || move == FocusMove::Right;
  if (auto* slider = dynamic_cast<Slider*>(current); slider && horizontal) {
    constexpr float kSliderStep = 0.1f;  // of the range per key press
    const float step = move == FocusMove::Right ? kSliderStep : -kSliderStep;
    // The step is a fraction of the range: on a slider from 0 to 10 standing at 5, Right asks for
    // 0.6, which is 6. Up and Down skip this branch and leave the slider.
    guardedCall("slider", [&] { slider->setNormalizedValue(slider->normalizedValue() + step); });
    return true;
  }
  const glm::vec2 dir = move == FocusMove::Up      ? glm::vec2(0, 1)
                        : move == FocusMove::Down  ? glm::vec2(0, -1)
                        : move == FocusMove::Left  ? glm::vec2(-1, 0)
                                                   : glm::vec2(1, 0);
  // The rectangle is used unchecked because pointerCouldPress keeps controls without one out of
  // the candidates.
  auto centre = [](const Selectable& s) { return s.getComponent<RectTransform>()->rect().center(); };
  const glm::vec2 from = centre(*current);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* c : candidates) {
    if (c == current) continue;
    const glm::vec2 d = centre(*c) - from;
    // Splits the offset into its part along the direction and its part across it. For Down, a
    // control 100 below and 30 aside scores 100 + 2 * 30 = 160 and beats one 80 below and 70
    // aside, which scores 220.
    const float along = glm::dot(d, dir);
    const float across = std::abs(glm::dot(d, glm::vec2(-dir.y, dir.x)));
    // Only what lies that way: ahead, and no more off to the side than ahead (within 45 degrees),
    // so Down on the lowest row stays instead of jumping across the screen.
    if (along <= 1.0f || across > along) continue;
    // Straight ahead beats a nearer control far off to the side.
    const float score = along + 2.0f * across;
    // On equal scores the earlier candidate in draw order stays.
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  // With nothing that way the focus stays put, and the result is still true because a focus
  // exists.
  if (best) focus_ = best;
  return true;
}

bool UiSystem::clickFocused() {
  // A slider is set with left and right; pressing it would jump it to its middle.
  Selectable* s = focused();
  return s && !dynamic_cast<Slider*>(s) && click(*s);
}

GameObject* UiSystem::findElement(std::string_view name) const {
  for (GameObject* o : engine_.objects())
    if (o->name() == name && o->getComponent<RectTransform>()) return o;
  return nullptr;
}

std::optional<nlohmann::json> UiSystem::elementField(const GameObject& object, std::string_view field) {
  const Image* image = object.getComponent<Image>();
  const Text* text = object.getComponent<Text>();
  if (field == "text") return text ? nlohmann::json(text->text()) : nlohmann::json();
  if (field == "fill") return image ? nlohmann::json(image->fillAmount()) : nlohmann::json();
  if (field == "sprite") return image ? nlohmann::json(image->sprite()) : nlohmann::json();
  if (field == "active") return nlohmann::json(object.activeInHierarchy());
  if (field == "enabled") {
    // The image's flag wins over the text's, and a control's own flag is read only when the object
    // has neither.
    if (image) return nlohmann::json(image->enabled());
    if (text) return nlohmann::json(text->enabled());
    if (const auto* s = object.getComponent<Selectable>()) return nlohmann::json(s->enabled());
    return nlohmann::json();
  }
  if (field == "interactable") {
    const auto* s = object.getComponent<Selectable>();
    return s ? nlohmann::json(s->interactable()) : nlohmann::json();
  }
  if (field == "value") {
    const auto* s = object.getComponent<Slider>();
    return s ? nlohmann::json(s->value()) : nlohmann::json();
  }
  // The rectangle's anchored position and extra size (its size when both anchors meet), canvas units.
  if (field == "x" || field == "y" || field == "width" || field == "height") {
    const auto* r = object.getComponent<RectTransform>();
    if (!r) return nlohmann::json();
    // These are the stored layout values relative to the anchors, not the resolved rectangle that
    // drawList gives.
    const glm::vec2 v = field == "x" || field == "y" ? r->anchoredPosition() : r->sizeDelta();
    return nlohmann::json(field == "x" || field == "width" ? v.x : v.y);
  }
  return std::nullopt;
}

}  // namespace fm
