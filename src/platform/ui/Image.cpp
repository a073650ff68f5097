/*
 * Keeps the fill amount within 0..1 and reports the image's state.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

void Image::setFillAmount(float amount) {
  // Tested before the clamp because std::clamp would pass NaN through: both of its comparisons are
  // false for NaN.
  if (std::isnan(amount)) {
    engine().log().warning("UI: image '" + gameObject().name() +
                           "' refused a fill amount that is not a number");
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("fill", fillAmount_);
  fields.add("sprite", sprite_);
}

}  // namespace fm
