/*
 * Runs two short animations in the garage, each a countdown in seconds that a button listener
 * fills and update() drains. start() records the resting positions and colours, and each frame is
 * computed from those rather than from the frame before, so no drift builds up. A block in
 * update() also runs while its panel or arrow is still visible with the countdown at zero; that
 * last pass puts the look back to rest and hides the object.
 */
#include "content/menu/GarageNudge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/PlayerSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldList.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

namespace {

// Seconds, real time: the menus run at any time scale.
constexpr float kShakeTime = 0.5f;
constexpr float kNoteTime = 1.6f;  // the missing money stays readable a little longer
constexpr float kPointTime = 1.5f;
constexpr float kShakeAmplitude = 16;  // canvas units
constexpr float kShakeRate = 9;        // swings per second
constexpr float kPointTravel = 18;     // canvas units the arrow bobs towards Buy
constexpr glm::vec4 kShort{1.0f, 0.36f, 0.30f, 1.0f};
constexpr float kPi = 3.14159265f;

// Tolerates null and calls setActive only on a real change, since update() comes here every frame.
void show(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

void GarageNudge::describe(FieldList& fields) const {
  fields.add("shake", shake_);
  fields.add("point", point_);
}

void GarageNudge::start() {
  if (RectTransform* r = price.get()) priceHome_ = r->anchoredPosition();
  if (RectTransform* r = pointer.get()) pointerHome_ = r->anchoredPosition();
  if (Text* t = priceText.get()) priceColour_ = t->color();
  if (Image* i = buyFace.get()) buyColour_ = i->color();
  show(note.get(), false);
  if (RectTransform* r = pointer.get()) show(&r->gameObject(), false);
}

// A missing selection or buy object counts as unlocked, which also makes update() cancel both
// animations.
bool GarageNudge::locked() const {
  const PlayerSelection* s = selection.get();
  return s && s->buy && s->buy->activeSelf();
}

void GarageNudge::afterBuy() {
  const PlayerSelection* s = selection.get();
  // This runs after the purchase handler, so a buy button that is gone by now leaves nothing to
  // answer.
  if (!s || !locked()) return;
  const auto index = static_cast<std::size_t>(constants::currentplayer);
  if (constants::currentplayer < 0 || index >= s->playerprice.size()) return;
  // A price of 500 with 350 saved gives "Need $150 more"; a gap of zero or less shows nothing.
  const int gap = s->playerprice[index] - engine().settings().getInt(SettingsKeys::score);
  if (gap <= 0) return;
  if (Text* t = missing.get()) t->setText("Need $" + std::to_string(gap) + " more");
  show(note.get(), true);
  shake_ = kNoteTime;
}

void GarageNudge::afterNext() {
  if (locked()) point_ = kPointTime;
}

void GarageNudge::update() {
  const float dt = time().unscaledDeltaTime();
  // A variant bought or browsed away from ends both at once.
  if (!locked()) shake_ = point_ = 0;

  if (shake_ > 0 || (note && note->activeSelf())) {
    shake_ = std::max(0.0f, shake_ - dt);
    const float elapsed = kNoteTime - shake_;
    // The swing fades linearly: 0.25 s in it is 0.5, so the price moves at most 8 units, and from
    // 0.5 s on it rests while the note stays.
    const float swing = elapsed < kShakeTime ? (1 - elapsed / kShakeTime) : 0;
    if (RectTransform* r = price.get())
      r->setAnchoredPosition(
          priceHome_ + glm::vec2(kShakeAmplitude * swing * std::sin(2 * kPi * kShakeRate * elapsed), 0));
    if (Text* t = priceText.get()) t->setColor(glm::mix(priceColour_, kShort, swing > 0 ? 1.0f : 0.0f));
    if (Text* t = missing.get()) {
      glm::vec4 c = t->color();
      c.a = std::min(1.0f, shake_ / 0.3f);  // fades out over its last 0.3 s
      t->setColor(c);
    }
    show(note.get(), shake_ > 0);
  }

  if (point_ > 0 || (pointer && pointer->gameObject().activeSelf())) {
    point_ = std::max(0.0f, point_ - dt);
    const float elapsed = kPointTime - point_;
    if (RectTransform* r = pointer.get()) {
      show(&r->gameObject(), point_ > 0);
      // Starts at rest and is furthest out, 18 units to the left, after 0.2 s.
      const float bob = 0.5f - 0.5f * std::cos(2 * kPi * 2.5f * elapsed);  // 2.5 nods a second
      r->setAnchoredPosition(pointerHome_ - glm::vec2(kPointTravel * bob, 0));
    }
    if (Image* i = buyFace.get()) {
      const float glow = point_ > 0 ? 0.5f - 0.5f * std::cos(2 * kPi * 2.5f * elapsed) : 0;
      i->setColor(glm::mix(buyColour_, glm::vec4(1, 1, 0.85f, 1), 0.6f * glow));
    }
  }
}

}  // namespace fm
