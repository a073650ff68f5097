#include "content/overlays/GameHud.h"

#include <string>

#include "content/overlays/OverlayLook.h"
#include "content/overlays/Overlays.h"
#include "menus/SoundToggle.h"
#include "platform/core/Engine.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitControls.h"
#include "platform/kit/KitSteeringWheel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicle/SteeringModeIcon.h"
#include "vehicle/changecontrols.h"

namespace fm::GameHud {

namespace {

using OverlayLook::place;

// The dark see-through disc under the HUD's round controls.
constexpr glm::vec4 kHudDisc{0.05f, 0.06f, 0.09f, 0.5f};
constexpr glm::vec4 kBrakeDisc{0.78f, 0.16f, 0.14f, 0.62f};
constexpr glm::vec4 kThrottleDisc{0.16f, 0.62f, 0.22f, 0.62f};

// The parking meter and the pickup indicator sit left of the timer, level with it, between it and
// the money: the guide arrow over the rickshaw shows just under the timer in the chase view, and
// a meter under the timer would hide it.
constexpr float kMeterSize = 96;
constexpr glm::vec2 kMeterOffset{-170, -14};
constexpr float kIndicatorSize = 56;
constexpr glm::vec2 kIndicatorOffset{-254, -34};

// Under the money: the deliveries count, then the damage bar, then the corner map.
constexpr float kMoneyLeft = 24;
constexpr float kDeliveriesTop = -64;
constexpr glm::vec2 kDamageSize{300, 34};
constexpr float kRowGap = 10;

Text* hudText(Engine& e, GameObject& parent, const char* name, const char* text, int size, glm::vec2 anchor,
              glm::vec2 box, glm::vec2 offset, TextAlignment align) {
  GameObject* o = e.createObject(name, &parent);
  place(*o, anchor, box, offset);
  auto* t = o->addComponent<Text>();
  t->setText(text);
  t->setFontSize(size);
  t->setBold(true);
  t->setAlignment(align);
  return t;
}

Image* hudImage(Engine& e, GameObject& parent, const char* name, const char* sprite, glm::vec4 colour,
                glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  GameObject* o = e.createObject(name, &parent);
  place(*o, anchor, size, offset);
  auto* image = o->addComponent<Image>();
  image->setSprite(sprite);
  image->setColor(colour);
  return image;
}

// A round driving button: a tinted disc that takes the touch and a white icon on it.
void kitButton(Engine& e, GameObject& parent, const char* name, const char* icon, glm::vec4 tint, glm::vec2 anchor,
               glm::vec2 offset) {
  Image* image = hudImage(e, parent, name, "circle", tint, anchor, {150, 150}, offset);
  OverlayLook::icon(e, image->gameObject(), std::string(name) + "Icon", icon, {0.5f, 0.5f}, {88, 88});
  image->gameObject().addComponent<KitButton>();
}

// The parking meter: a ring that fills clockwise round a "P" on a dark disc, over its empty track.
void buildMeter(Engine& e, GameObject& panel) {
  Image* disc = hudImage(e, panel, "ParkingMeter", "circle", kHudDisc, {0.5f, 1}, {kMeterSize, kMeterSize},
                         kMeterOffset);
  disc->setRaycastTarget(false);
  hudImage(e, disc->gameObject(), "ParkingTrack", "ring", {1, 1, 1, 0.22f}, {0.5f, 0.5f}, {kMeterSize, kMeterSize},
           {0, 0})
      ->setRaycastTarget(false);
  Image* meter = hudImage(e, disc->gameObject(), "parkingimage", "ring", {0.35f, 0.95f, 0.35f, 1}, {0.5f, 0.5f},
                          {kMeterSize, kMeterSize}, {0, 0});
  meter->gameObject().setTag("parkingimage");
  meter->setFillMethod(FillMethod::Radial360);
  meter->setFillAmount(0);
  meter->setRaycastTarget(false);
  hudText(e, disc->gameObject(), "ParkingLetter", "P", 44, {0.5f, 0.5f}, {70, 70}, {0, 0}, TextAlignment::MiddleCenter);
  // Flashes while the passengers board: a passenger beside the meter. Hidden until then.
  Image* indicator = hudImage(e, panel, "pickupimage", "icon_passenger", {1.0f, 0.85f, 0.2f, 1}, {0.5f, 1},
                              {kIndicatorSize, kIndicatorSize}, kIndicatorOffset);
  indicator->gameObject().setTag("pickupimage");
  indicator->setRaycastTarget(false);
  indicator->setEnabled(false);
}

// The damage bar: the vehicle's condition, full when whole and shrinking from the right, in a
// dark frame with a wrench before it.
Image* buildDamageBar(Engine& e, GameObject& panel, float top) {
  Image* frame = OverlayLook::panel(e, panel, "damageframe", {0, 1}, kDamageSize, {kMoneyLeft, top},
                                    {0.05f, 0.06f, 0.09f, 0.6f});
  frame->setSliceBorder(kDamageSize.y / 2);
  frame->setDropShadow(0);
  frame->setRaycastTarget(false);
  OverlayLook::icon(e, frame->gameObject(), "damageicon", "icon_repair", {0, 0.5f}, {26, 26}, {8, 0});
  const glm::vec2 barSize{kDamageSize.x - 52, 14};
  const glm::vec2 barOffset{-12, 0};
  hudImage(e, frame->gameObject(), "damagetrack", "panel", {1, 1, 1, 0.18f}, {1, 0.5f}, barSize, barOffset)
      ->setRaycastTarget(false);
  Image* bar = hudImage(e, frame->gameObject(), "damagebar", "panel", {0.95f, 0.3f, 0.22f, 1}, {1, 0.5f}, barSize,
                        barOffset);
  bar->gameObject().setTag("damagebar");
  bar->setFillMethod(FillMethod::Horizontal);
  bar->setFillAmount(1);
  bar->setRaycastTarget(false);
  return bar;
}

// The steering-mode switch left of the brake: tilt steering on and off, showing the mode in use.
void buildSteeringMode(Engine& e, GameObject& panel) {
  auto* steering = panel.addComponent<changecontrols>();
  Image* disc = hudImage(e, panel, "changeControls", "circle", kHudDisc, {1, 0}, {96, 96}, {-366, 57});
  Image* icon = OverlayLook::icon(e, disc->gameObject(), "SteeringModeIcon", "icon_steer_buttons", {0.5f, 0.5f},
                                  {60, 60});
  disc->gameObject().addComponent<SteeringModeIcon>()->icon = icon;
  disc->gameObject().addComponent<Button>()->onClick().addListener(steering, &changecontrols::changeControls);
}

// The fare panel: the count-up, the deliveries so far, and OK once the count has ended. A canvas
// of its own over the HUD and under the pause button.
void buildFarePanel(Engine& e, Parts& hud) {
  GameObject* fares = e.createObject("FarePanel");
  fares->addComponent<RectTransform>()->stretchToParent();
  fares->addComponent<Canvas>()->setSortOrder(OverlaySortOrder::kPauseButton - 1);
  Image* panel = OverlayLook::panel(e, *fares, "targetspanel", {0.5f, 0.5f}, {520, 300}, {0, 40});
  hud.targetspanel = &panel->gameObject();
  OverlayLook::label(e, *hud.targetspanel, "faretitle", "Fare paid", 36, OverlayLook::kTitle, {0.5f, 1}, {500, 60},
                     {0, -16});
  hud.rewardtext = OverlayLook::label(e, *hud.targetspanel, "rewardtext", "Fair $0", 64, OverlayLook::kBodyText,
                                      {0.5f, 0.5f}, {500, 90}, {0, 10});
  hud.collect = e.createObject("collect", hud.targetspanel);
  place(*hud.collect, {0.5f, 0}, {500, 90}, {0, 16});
  hud.ok = OverlayLook::button(e, *hud.collect, "ok", "OK", {0.5f, 0.5f}, {220, 76}, {0, 0}, 40);
  hud.collect->setActive(false);
  hud.targetspanel->setActive(false);
}

float damageTop(const Options& options) {
  return options.deliveries ? kDeliveriesTop - 40 - kRowGap / 2 : kDeliveriesTop - 6;
}

}  // namespace

glm::vec2 mapCorner(const Options& options) {
  if (options.damageBar) return {kMoneyLeft, damageTop(options) - kDamageSize.y - kRowGap};
  if (options.deliveries) return {kMoneyLeft, kDeliveriesTop - 40 - kRowGap};
  return {kMoneyLeft, -84};
}

Parts build(Engine& e, const Options& options) {
  OverlayLook::ensureSprites(e);
  Parts hud;
  GameObject* canvas = e.createObject("HUD");
  canvas->addComponent<RectTransform>()->stretchToParent();
  canvas->addComponent<Canvas>();
  // Hiding this panel hides the whole HUD but the sound switch; the pause button is a canvas of its
  // own, so it stays usable too.
  GameObject* panel = e.createObject("HudMenu", canvas);
  panel->setTag("HudMenu");
  panel->addComponent<RectTransform>()->stretchToParent();
  hud.panel = panel;
  hud.timer = hudText(e, *panel, "TimerText", "00:00", 46, {0.5f, 1}, {240, 64}, {0, -14},
                      TextAlignment::MiddleCenter);
  hud.timer->gameObject().setTag("timertext");
  hud.score = hudText(e, *panel, "score", "", 30, {0, 1}, {420, 50}, {kMoneyLeft, -20}, TextAlignment::MiddleLeft);
  if (options.deliveries)
    hud.targetsCompleted = hudText(e, *panel, "targetsCompleted", "Targets Completed  0", 24, {0, 1}, {420, 40},
                                   {kMoneyLeft, kDeliveriesTop}, TextAlignment::MiddleLeft);
  if (options.damageBar) hud.damagebar = buildDamageBar(e, *panel, damageTop(options));
  buildMeter(e, *panel);

  GameObject* controls = e.createObject("Controls", panel);
  controls->addComponent<RectTransform>()->stretchToParent();
  kitButton(e, *controls, "Left", "icon_left", kHudDisc, {0, 0}, {30, 30});
  kitButton(e, *controls, "Right", "icon_right", kHudDisc, {0, 0}, {200, 30});
  kitButton(e, *controls, "Brake", "icon_brake", kBrakeDisc, {1, 0}, {-200, 30});
  kitButton(e, *controls, "Throttle", "icon_throttle", kThrottleDisc, {1, 0}, {-30, 30});
  GameObject* wheel = e.createObject("SteeringWheel", controls);
  place(*wheel, {0, 0}, {260, 260}, {40, 30});
  wheel->addComponent<Image>()->setSprite("ring");
  wheel->addComponent<KitSteeringWheel>();
  controls->addComponent<KitControls>();
  hud.controls = controls;
  if (options.steeringMode) buildSteeringMode(e, *panel);

  // The sound switch left of the pause button: a disc showing the speaker on or crossed out.
  Image* soundDisc = hudImage(e, *canvas, "allsounds", "circle", kHudDisc, {1, 1}, {72, 72}, {-128, -28});
  hud.allsounds = &soundDisc->gameObject();
  auto* sound = hud.allsounds->addComponent<SoundToggle>();
  sound->icon = OverlayLook::icon(e, *hud.allsounds, "SoundIcon", "icon_sound_on", {0.5f, 0.5f}, {46, 46});
  hud.allsounds->addComponent<Button>()->onClick().addListener(sound, &SoundToggle::Toggle);

  if (options.farePanel) buildFarePanel(e, hud);
  return hud;
}

}  // namespace fm::GameHud
