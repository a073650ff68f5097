#include "content/overlays/LoadingCard.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fm {

void LoadingCard::start() {
  place();
}

void LoadingCard::update() {
  shown_ += time().unscaledDeltaTime();
  place();
}

void LoadingCard::place() const {
  constexpr float kTau = 6.2831853f;
  // Clockwise on screen: the wheel rolls to the right, so the road slides left under it as fast
  // as its tread turns.
  const float turned = static_cast<float>(std::fmod(shown_ * turnsPerSecond, 1.0)) * kTau;
  for (const Spoke& s : spokes) {
    RectTransform* r = s.dot.get();
    if (!r) continue;
    const float a = s.angle * kTau / 360 - turned;
    r->setAnchoredPosition(hub + s.radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  const float span = roadRight - roadLeft;
  if (dashes.empty() || span <= 0) return;
  const float pitch = span / static_cast<float>(dashes.size());
  const float slid = static_cast<float>(std::fmod(shown_ * turnsPerSecond * kTau * wheelRadius, pitch));
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    Image* d = dashes[i].get();
    if (!d) continue;
    float x = static_cast<float>(i) * pitch - slid;
    if (x < 0) x += span;
    // Faded in and out over a dash's length at either end of the road.
    const float fade = std::clamp(std::min(x, span - x) / dashLength, 0.0f, 1.0f);
    glm::vec4 c = d->color();
    c.a = 0.85f * fade;
    d->setColor(c);
    if (RectTransform* r = d->gameObject().getComponent<RectTransform>())
      r->setAnchoredPosition({roadLeft + x, roadY});
  }
}

void LoadingCard::describe(FieldList& fields) const {
  fields.add("shown", shown_);
}

}  // namespace fm
