// A horizontal slider from minValue (left) to maxValue (right).
//
// setValue clamps into the range; a value different from the current one fires onValueChanged with
// the new value, the same value fires nothing. A pointer pressing the slider sets the value from its
// x position within the slider's rectangle, and keeps doing so while it moves.
// The optional fill and handle rectangles are driven from the value (the fill's right anchor, the
// handle's horizontal anchors), so a renderer only draws their images.
#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace fm {

class Slider : public Selectable {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Changing the range re-clamps the value (and fires when that changes it).
  void setMinValue(float v);
  void setMaxValue(float v);
  float value() const { return value_; }
  // A value that is not a number is refused with a warning.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as a fraction 0..1 of the range (0 for an empty range).
  float normalizedValue() const;
  void setNormalizedValue(float fraction);
  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  void setFillRect(RectTransform* fill);
  void setHandleRect(RectTransform* handle);

  void awake() override;
  void describe(FieldList& fields) const override;

 protected:
  void pointerDown(const PointerEvent& event) override;
  void pointerMove(const PointerEvent& event) override;

 private:
  // Returns true when the stored value changed.
  bool set(float v);
  void setFromPointer(const PointerEvent& event);
  void updateVisuals();

  UiEvent<float> onValueChanged_;
  Handle<RectTransform> fillRect_;
  Handle<RectTransform> handleRect_;
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
};

}  // namespace fm
