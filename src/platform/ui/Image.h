// A coloured rectangle, optionally showing a sprite (a named texture the renderer loads) and filled
// only in part (meters, timers). The component's enabled flag is the image's enabled flag: a
// disabled image is neither drawn nor hit, though its children are.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace fm {

enum class FillMethod {
  None,        // drawn whole; fillAmount is kept but not shown
  Horizontal,  // from the left edge to fillAmount of the width
  Radial360,   // a pie from 12 o'clock, clockwise, fillAmount of a full turn
};

class Image : public Component {
 public:
  // RGBA, each 0..1; multiplies the sprite. Default opaque white.
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& c) { color_ = c; }
  // Name of the sprite resource; empty for a plain rectangle of the colour.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string name) { sprite_ = std::move(name); }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number is refused with a warning.
  void setFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; }
  // Whether this image takes the pointer (and so blocks what lies under it). Default true; turn it
  // off for decorations drawn over controls.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }
  // Nine-slice drawing for panels and buttons of any size: the sprite's outer quarter on each side
  // (its rounded corners) is drawn `units` canvas units wide and only the middle stretches. 0 (the
  // default) stretches the whole sprite. Applies when drawn whole (FillMethod::None).
  float sliceBorder() const { return sliceBorder_; }
  void setSliceBorder(float units) { sliceBorder_ = units > 0 ? units : 0; }
  // A soft drop shadow drawn under the image, `units` canvas units deep (0, the default: none).
  // It takes the image's corner shape from sliceBorder and fades with the image's alpha.
  float dropShadow() const { return dropShadow_; }
  void setDropShadow(float units) { dropShadow_ = units > 0 ? units : 0; }

  void describe(FieldList& fields) const override;

 private:
  glm::vec4 color_{1, 1, 1, 1};
  std::string sprite_;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::None;
  bool raycastTarget_ = true;
  float sliceBorder_ = 0;
  float dropShadow_ = 0;
};

}  // namespace fm
