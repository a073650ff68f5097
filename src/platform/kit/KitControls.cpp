/*
 * Shows the steering controls that fit the current kit settings and moves the brake button to
 * suit. awake looks the controls up by name and records the home places of brake and left button;
 * update then applies the settings every frame, so a changed setting takes effect without a call
 * from outside.
 */
#include "platform/kit/KitControls.h"

#include "platform/core/Engine.h"
#include "platform/kit/KitSettings.h"
#include "platform/ui/RectTransform.h"

namespace fm {

namespace {

// Searches depth first and returns the first match, testing a child before its own descendants;
// the root itself is not tested.
GameObject* findDescendant(GameObject& root, std::string_view name) {
  for (Transform* t : root.transform().children()) {
    GameObject& child = t->gameObject();
    if (child.name() == name) return &child;
    if (GameObject* found = findDescendant(child, name)) return found;
  }
  return nullptr;
}

void setShown(GameObject* o, bool shown) {
  // Acts only on a real change, since update calls this every frame; a missing control is skipped.
  if (o && o->activeSelf() != shown) o->setActive(shown);
}

}  // namespace

KitControls::Place KitControls::placeOf(const RectTransform* rect) {
  Place p;
  if (!rect) return p;
  p.anchorMin = rect->anchorMin();
  p.anchorMax = rect->anchorMax();
  p.pivot = rect->pivot();
  p.position = rect->anchoredPosition();
  p.size = rect->sizeDelta();
  p.valid = true;
  return p;
}

void KitControls::apply(RectTransform& rect, const Place& place) {
  if (!place.valid) return;
  rect.setAnchors(place.anchorMin, place.anchorMax);
  rect.setPivot(place.pivot);
  rect.setAnchoredPosition(place.position);
  rect.setSizeDelta(place.size);
}

void KitControls::find() {
  left_ = findDescendant(gameObject(), "Left");
  right_ = findDescendant(gameObject(), "Right");
  brake_ = findDescendant(gameObject(), "Brake");
  wheel_ = findDescendant(gameObject(), "SteeringWheel");
}

void KitControls::awake() {
  find();
  // Recorded before update first moves the brake, or its home could be lost.
  brakeHome_ = placeOf(brake_ ? brake_->getComponent<RectTransform>() : nullptr);
  leftHome_ = placeOf(left_ ? left_->getComponent<RectTransform>() : nullptr);
}

void KitControls::update() {
  const KitSettings& kit = KitSettings::of(engine());
  const bool tilt = kit.tiltSteering();
  // Tilt wins when both settings are on.
  const bool wheel = kit.steeringWheel() && !tilt;
  setShown(left_.get(), !tilt && !wheel);
  setShown(right_.get(), !tilt && !wheel);
  setShown(wheel_.get(), wheel);
  if (GameObject* b = brake_.get())
    if (RectTransform* rect = b->getComponent<RectTransform>()) {
      // Tilt hides the left button, so the brake can take its place.
      apply(*rect, tilt ? leftHome_ : brakeHome_);
      // Without a recorded left place apply did nothing, so the flag stays false.
      brakeInLeftPlace_ = tilt && leftHome_.valid;
    }
}

}  // namespace fm
