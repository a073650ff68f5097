// A line or block of text inside its rectangle. The enabled flag hides it.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace fm {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // Glyph height in canvas units. Usually 14 to 60.
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  bool bold() const { return bold_; }
  void setBold(bool on) { bold_ = on; }
  // RGBA, each 0..1. Default opaque white.
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& c) { color_ = c; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment a) { alignment_ = a; }
  // Text takes no pointer by default, so a label never blocks the button it lies on.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  void describe(FieldList& fields) const override;

 private:
  std::string text_;
  int fontSize_ = 14;
  glm::vec4 color_{1, 1, 1, 1};
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  bool bold_ = false;
  bool raycastTarget_ = false;
};

}  // namespace fm
