// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Units are canvas units (the canvas is 720 high, see UiSystem); the origin is the canvas's
// lower-left corner, x right, y up. Anchors and the pivot are fractions of the parent rectangle
// (0,0 lower left, 1,1 upper right):
//   - the anchors mark a box in the parent: anchorMin at its lower left, anchorMax at its upper right;
//   - the element is that box grown by sizeDelta (so equal anchors give a fixed size of sizeDelta);
//   - the pivot point of the element sits at the pivot point of the anchor box plus anchoredPosition.
// The parent rectangle is the nearest parent object's RectTransform; the object carrying a root
// Canvas (and anything with no RectTransform above it) fills the whole canvas. The object's
// Transform position, rotation and scale take no part in UI layout. Siblings draw in child order:
// a later child is drawn over an earlier one and takes the pointer first.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fm {

class Canvas;

struct UiRect {
  glm::vec2 min{0};   // lower-left corner
  glm::vec2 size{0};  // width and height; never negative
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  // Edges included, so that neighbouring buttons leave no gap between them.
  bool contains(const glm::vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(const glm::vec2& a) { anchorMin_ = a; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(const glm::vec2& a) { anchorMax_ = a; }
  void setAnchors(const glm::vec2& min, const glm::vec2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  glm::vec2 pivot() const { return pivot_; }
  void setPivot(const glm::vec2& p) { pivot_ = p; }
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }
  void setAnchoredPosition(const glm::vec2& p) { anchoredPosition_ = p; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(const glm::vec2& s) { sizeDelta_ = s; }
  // Fills the parent: anchors 0..1, no offset, no extra size.
  void stretchToParent();

  // This element's rectangle in canvas units, from the chain of parent rectangles.
  UiRect rect() const;
  // The rectangle of this element placed inside `parent` (what rect() does at each level).
  UiRect rectIn(const UiRect& parent) const;
  // The rectangle this element is laid out in.
  UiRect parentRect() const;
  // The root canvas above this element (or on its own object); null when it is on no canvas.
  Canvas* canvas() const;

  void describe(FieldList& fields) const override;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0};
  glm::vec2 sizeDelta_{100, 100};
};

}  // namespace fm
