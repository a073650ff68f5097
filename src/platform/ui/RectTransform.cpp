/*
 * Computes an element's rectangle by recursion: rect() asks parentRect(), which calls rect() on
 * the nearest ancestor with a RectTransform, until a root canvas or the top of the tree gives the
 * whole canvas. Nothing is cached here, so a changed anchor or parent shows at the next call.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

UiRect wholeCanvas(Engine& engine) {
  return {glm::vec2(0), engine.ui().canvasSize()};
}

bool carriesRootCanvas(const GameObject& o) {
  const Canvas* c = o.getComponent<Canvas>();
  return c && c->isRoot();
}

}  // namespace

void RectTransform::stretchToParent() {
  anchorMin_ = glm::vec2(0);
  anchorMax_ = glm::vec2(1);
  anchoredPosition_ = glm::vec2(0);
  sizeDelta_ = glm::vec2(0);
}

// On one axis, a parent from 0 to 200 with anchors and pivot 0.5, position 10 and sizeDelta 100
// gives size 100, pivot at 110 and min at 60.
UiRect RectTransform::rectIn(const UiRect& parent) const {
  const glm::vec2 anchorLow = parent.min + anchorMin_ * parent.size;
  const glm::vec2 anchorHigh = parent.min + anchorMax_ * parent.size;
  const glm::vec2 size = glm::max(anchorHigh - anchorLow + sizeDelta_, glm::vec2(0));
  const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot_ + anchoredPosition_;
  return {pivotAt - size * pivot_, size};
}

UiRect RectTransform::parentRect() const {
  if (carriesRootCanvas(gameObject())) return wholeCanvas(engine());
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
    if (const auto* rt = p->getComponent<RectTransform>()) return rt->rect();
    if (carriesRootCanvas(*p)) break;
  }
  return wholeCanvas(engine());
}

UiRect RectTransform::rect() const {
  if (carriesRootCanvas(gameObject())) return wholeCanvas(engine());
  return rectIn(parentRect());
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // Does not stop at the first match: the last canvas found is the topmost, which is the root.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  return found;
}

void RectTransform::describe(FieldList& fields) const {
  const UiRect r = rect();
  fields.add("x", r.min.x);
  fields.add("y", r.min.y);
  fields.add("width", r.size.x);
  fields.add("height", r.size.y);
}

}  // namespace fm
