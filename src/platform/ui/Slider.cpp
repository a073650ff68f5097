/*
 * Turns pointer positions and set calls into a value within the limits, and moves the fill and
 * handle to match. Pointer events pass through setFromPointer and setNormalizedValue to setValue,
 * which fires onValueChanged only after set() has stored a different value and updated the
 * visuals.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  setValue(value_);
  // Needed even when the value stays the same: 5 sits at 0.5 in the range 0..10 but at 0.25 in
  // 0..20.
  updateVisuals();
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  setValue(value_);
  updateVisuals();
}

bool Slider::set(float v) {
  if (std::isnan(v)) {
    engine().log().warning("UI: slider '" + gameObject().name() + "' refused a value that is not a number");
    return false;
  }
  // std::clamp requires low <= high, so the limits are ordered first; this lets a slider run
  // backwards, with min above max.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (v == value_) return false;
  value_ = v;
  updateVisuals();
  return true;
}

void Slider::setValue(float v) {
  if (set(v)) onValueChanged_.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  set(v);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. With min 10 and max 0, a value of 2.5 gives 0.75.
  return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_);
}

void Slider::setNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  setValue(min_ + std::clamp(fraction, 0.0f, 1.0f) * (max_ - min_));
}

void Slider::setFillRect(RectTransform* fill) {
  fillRect_ = fill;
  updateVisuals();
}

void Slider::setHandleRect(RectTransform* handle) {
  handleRect_ = handle;
  updateVisuals();
}

void Slider::awake() {
  updateVisuals();
}

void Slider::describe(FieldList& fields) const {
  Selectable::describe(fields);
  fields.add("value", value_);
  fields.add("minValue", min_);
  fields.add("maxValue", max_);
}

void Slider::pointerDown(const PointerEvent& event) {
  setFromPointer(event);
}

void Slider::pointerMove(const PointerEvent& event) {
  setFromPointer(event);
}

void Slider::setFromPointer(const PointerEvent& event) {
  const UiRect r = getComponent<RectTransform>() ? getComponent<RectTransform>()->rect() : UiRect{};
  // Without a RectTransform the rectangle is empty, so the pointer is ignored rather than dividing
  // by zero.
  if (r.size.x <= 0) return;
  setNormalizedValue((event.canvasPosition.x - r.min.x) / r.size.x);
}

void Slider::updateVisuals() {
  const float n = normalizedValue();
  // Only the x anchors move; the vertical layout is kept.
  if (RectTransform* fill = fillRect_.get()) fill->setAnchorMax({n, fill->anchorMax().y});
  if (RectTransform* handle = handleRect_.get()) {
    handle->setAnchorMin({n, handle->anchorMin().y});
    handle->setAnchorMax({n, handle->anchorMax().y});
  }
}

}  // namespace fm
