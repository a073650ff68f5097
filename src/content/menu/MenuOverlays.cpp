#include "content/menu/MenuOverlays.h"

#include <cmath>
#include <string>

#include "content/overlays/Overlays.h"
#include "content/sounds/SoundMixer.h"
#include "content/vehicles/VehicleVariants.h"
#include "menus/MainMenu.h"
#include "menus/OverlayNames.h"
#include "menus/PlayerSelection.h"
#include "menus/modeselection.h"
#include "menus/vehiclesenabler.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fm {

namespace {

// Colours, RGBA 0..1.
constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.65f};
constexpr glm::vec4 kPanel{0.13f, 0.15f, 0.20f, 0.92f};
constexpr glm::vec4 kStrip{0.08f, 0.09f, 0.12f, 0.72f};
constexpr glm::vec4 kButton{0.96f, 0.70f, 0.12f, 1.0f};
constexpr glm::vec4 kQuietButton{0.24f, 0.27f, 0.34f, 1.0f};
constexpr glm::vec4 kButtonText{0.10f, 0.08f, 0.04f, 1.0f};
constexpr glm::vec4 kLightText{0.95f, 0.95f, 0.97f, 1.0f};
constexpr glm::vec4 kTitle{1.0f, 0.86f, 0.35f, 1.0f};
constexpr glm::vec4 kMoney{0.55f, 0.95f, 0.45f, 1.0f};
constexpr glm::vec4 kTrack{0.05f, 0.06f, 0.08f, 1.0f};
constexpr glm::vec4 kLock{0.05f, 0.05f, 0.07f, 0.8f};

constexpr const char* kSoundOn = "soundon";
constexpr const char* kSoundOff = "soundoff";

RectTransform* addRect(GameObject& o, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0, 0}) {
  auto* r = o.addComponent<RectTransform>();
  r->setAnchors(anchor, anchor);
  r->setPivot(anchor);
  r->setSizeDelta(size);
  r->setAnchoredPosition(offset);
  return r;
}

GameObject* rectObject(Engine& e, GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size,
                       glm::vec2 offset = {0, 0}) {
  GameObject* o = e.createObject(std::move(name), &parent);
  addRect(*o, anchor, size, offset);
  return o;
}

Image* panel(Engine& e, GameObject& parent, std::string name, glm::vec4 colour, glm::vec2 anchor, glm::vec2 size,
             glm::vec2 offset = {0, 0}) {
  auto* image = rectObject(e, parent, std::move(name), anchor, size, offset)->addComponent<Image>();
  image->setColor(colour);
  return image;
}

Text* label(Engine& e, GameObject& parent, std::string name, std::string text, int size, glm::vec4 colour,
            glm::vec2 anchor, glm::vec2 box, glm::vec2 offset = {0, 0},
            TextAlignment align = TextAlignment::MiddleCenter) {
  auto* t = rectObject(e, parent, std::move(name), anchor, box, offset)->addComponent<Text>();
  t->setText(std::move(text));
  t->setFontSize(size);
  t->setColor(colour);
  t->setBold(true);
  t->setAlignment(align);
  t->setRaycastTarget(false);
  return t;
}

// A button named after its handler, its caption drawn on its own object.
template <class T>
Button* button(Engine& e, GameObject& parent, std::string handler, std::string caption, glm::vec2 anchor,
               glm::vec2 size, glm::vec2 offset, T* target, void (T::*method)(), glm::vec4 colour = kButton,
               int fontSize = 34) {
  GameObject* o = rectObject(e, parent, std::move(handler), anchor, size, offset);
  auto* image = o->addComponent<Image>();
  image->setColor(colour);
  auto* t = o->addComponent<Text>();
  t->setText(std::move(caption));
  t->setFontSize(fontSize);
  t->setColor(colour == kButton ? kButtonText : kLightText);
  t->setBold(true);
  t->setAlignment(TextAlignment::MiddleCenter);
  auto* b = o->addComponent<Button>();
  b->onClick().addListener(target, method);
  return b;
}

// The root of an overlay: named after the last part of its resource, carrying its tag.
GameObject* overlayRoot(Engine& e, std::string name, std::string tag) {
  GameObject* root = e.createObject(std::move(name));
  root->setTag(std::move(tag));
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(OverlaySortOrder::kOverlay);
  return root;
}

// A labelled 0..1 slider starting at 1 (the level the mixer and music start at), with a fill and a
// handle; `changed` runs on every change of value.
Slider* levelSlider(Engine& e, GameObject& parent, std::string name, std::string caption, glm::vec2 offset,
                    MainMenu* menu, void (MainMenu::*changed)()) {
  label(e, parent, name + "label", std::move(caption), 28, kLightText, {0, 1}, {160, 50}, offset,
        TextAlignment::MiddleLeft);
  GameObject* o = rectObject(e, parent, std::move(name), {0, 1}, {300, 36}, offset + glm::vec2(160, -7));
  o->addComponent<Image>()->setColor(kTrack);
  GameObject* fill = e.createObject("Fill", o);
  auto* fillRect = fill->addComponent<RectTransform>();
  fillRect->stretchToParent();
  auto* fillImage = fill->addComponent<Image>();
  fillImage->setColor(kButton);
  fillImage->setRaycastTarget(false);
  GameObject* handle = e.createObject("Handle", o);
  auto* handleRect = handle->addComponent<RectTransform>();
  handleRect->stretchToParent();
  handleRect->setSizeDelta({40, 16});  // 40 wide, 16 taller than the track
  auto* handleImage = handle->addComponent<Image>();
  handleImage->setSprite("circle");
  handleImage->setRaycastTarget(false);
  auto* slider = o->addComponent<Slider>();
  slider->setFillRect(fillRect);
  slider->setHandleRect(handleRect);
  slider->setValueWithoutNotify(1);
  slider->onValueChanged().addListener([h = Handle<MainMenu>(menu), changed](float) {
    if (MainMenu* m = h.get()) (m->*changed)();
  });
  return slider;
}

GameObject* buildMainMenu(Engine& e) {
  GameObject* root = overlayRoot(e, "MainMenu", OverlayNames::MainMenuTag);
  auto* menu = root->addComponent<MainMenu>();
  menu->audiomixer = &soundMixer(e.audio());
  menu->soundon = kSoundOn;
  menu->soundoff = kSoundOff;

  // Child 0: the menu itself, kept to the edges so the street shows in the middle.
  GameObject* content = e.createObject("Content", root);
  content->addComponent<RectTransform>()->stretchToParent();
  label(e, *content, "Title", "FARE METER", 76, kTitle, {0.5f, 1}, {900, 110}, {0, -20});
  panel(e, *content, "MoneyPanel", kStrip, {1, 1}, {260, 70}, {-24, -28});
  menu->scoretext = label(e, *content, "scoretext", "$ 0", 40, kMoney, {1, 1}, {240, 70}, {-34, -28});

  GameObject* audioPanel = &panel(e, *content, "SettingsPanel", kStrip, {0, 0}, {520, 250}, {24, 24})->gameObject();
  menu->Musicslider = levelSlider(e, *audioPanel, "Musicslider", "Music", {24, -24}, menu, &MainMenu::Music);
  menu->soundslider = levelSlider(e, *audioPanel, "soundslider", "Sound", {24, -94}, menu, &MainMenu::Sound);
  label(e, *audioPanel, "Allsoundslabel", "All sound", 28, kLightText, {0, 1}, {160, 60}, {24, -170},
        TextAlignment::MiddleLeft);
  GameObject* toggle = rectObject(e, *audioPanel, "Allsounds", {0, 1}, {64, 64}, {184, -168});
  toggle->addComponent<Image>()->setSprite(kSoundOn);
  toggle->addComponent<Button>()->onClick().addListener(menu, &MainMenu::Allsounds);
  menu->allsounds = toggle->getComponent<Button>();

  button(e, *content, "Play", "PLAY", {0.5f, 0}, {340, 110}, {0, 40}, menu, &MainMenu::Play, kButton, 52);
  button(e, *content, "RateUS", "Rate us", {1, 0}, {220, 70}, {-24, 118}, menu, &MainMenu::RateUS, kQuietButton, 28);
  button(e, *content, "MoreGames", "More games", {1, 0}, {220, 70}, {-24, 32}, menu, &MainMenu::MoreGames,
         kQuietButton, 28);
  // The rewarded-ad button asks for an ad and refreshes the money; there is no ad network, so it
  // grants nothing.
  button(e, *content, "RewardedAd", "Watch an ad", {1, 1}, {260, 56}, {-24, -108}, menu, &MainMenu::RewardedAd,
         kQuietButton, 24);
  button(e, *content, "Exit", "Exit", {0, 1}, {140, 64}, {24, -28}, menu, &MainMenu::Exit, kQuietButton, 28);

  // The privacy notice, over everything until accepted.
  GameObject* notice = e.createObject("privacypolicy", root);
  notice->addComponent<RectTransform>()->stretchToParent();
  notice->addComponent<Image>()->setColor(kDim);
  Image* box = panel(e, *notice, "Panel", kPanel, {0.5f, 0.5f}, {860, 480});
  label(e, box->gameObject(), "Title", "Privacy", 56, kTitle, {0.5f, 1}, {800, 100}, {0, -10});
  label(e, box->gameObject(), "Body",
        "Fare Meter keeps your progress, money and settings on this device only. It collects no "
        "personal data and sends nothing anywhere. Links to the store open in your browser.",
        28, kLightText, {0.5f, 0.5f}, {760, 200}, {0, 20});
  button(e, box->gameObject(), "Accept", "Accept", {0.5f, 0}, {300, 84}, {0, 36}, menu, &MainMenu::Accept);
  menu->privacypolicy = notice;
  return root;
}

GameObject* buildModeSelection(Engine& e) {
  GameObject* root = overlayRoot(e, "ModeSelection", OverlayNames::ModeMenuTag);
  auto* menu = root->addComponent<modeselection>();
  label(e, *root, "Title", "Choose your ride", 60, kTitle, {0.5f, 1}, {900, 100}, {0, -24});
  for (auto [handler, caption, detail, x, method] :
       {std::tuple{"CityMode", "City", "Auto-rickshaw fares through the city traffic", -250.0f, &modeselection::CityMode},
        std::tuple{"OffroadMode", "Offroad", "Ten levels across hills, ponds and canyons", 250.0f,
                   &modeselection::OffroadMode}}) {
    Button* b = button(e, *root, handler, caption, {0.5f, 0.5f}, {420, 300}, {x, -10}, menu, method, kButton, 58);
    label(e, b->gameObject(), "detail", detail, 24, kButtonText, {0.5f, 0}, {380, 90}, {0, 16});
  }
  button(e, *root, "Back", "Back", {0, 1}, {160, 70}, {24, -24}, menu, &modeselection::Back, kQuietButton, 30);
  return root;
}

GameObject* buildPlayerSelection(Engine& e, VehicleMode mode) {
  const bool city = mode == VehicleMode::City;
  GameObject* root = overlayRoot(e, city ? "PlayerSelection" : "PlayerSelection2", OverlayNames::PlayerSelectionTag);
  auto* menu = root->addComponent<PlayerSelection>();
  // The variants are the garage set's models, one per entry of the variant table.
  const vehiclesenabler* garage = vehiclesenabler::instance.get();
  GameObject* set = garage ? (city ? garage->rickshawmenu : garage->qingchimenu).get() : nullptr;
  int index = 0;
  for (const VehicleVariant& v : vehicleVariants(mode)) {
    menu->playerprice.push_back(v.price);
    GameObject* model = set ? set->child(index) : nullptr;
    if (!model) {
      // Without a garage (a test world) an empty stand-in keeps the list as long as the table.
      model = e.createObject(std::string(v.name), root);
      model->addComponent<RectTransform>();
    }
    menu->players.push_back(model);
    ++index;
  }

  // The drag area first, so every control drawn after it lies on top of it.
  GameObject* dragObject = e.createObject("Drag", root);
  dragObject->addComponent<RectTransform>()->stretchToParent();
  auto* drag = dragObject->addComponent<DragArea>();
  const Handle<PlayerSelection> target(menu);
  drag->onBeginDrag().addListener([target](const PointerEvent&) {
    if (PlayerSelection* s = target.get()) s->BreagnDrag();
  });
  drag->onDrag().addListener([target](const PointerEvent&) {
    if (PlayerSelection* s = target.get()) s->Drag();
  });

  label(e, *root, "Title", city ? "City garage" : "Offroad garage", 48, kTitle, {0.5f, 1}, {700, 90}, {0, -20});
  panel(e, *root, "MoneyPanel", kStrip, {1, 1}, {340, 64}, {-24, -28});
  menu->scoretext = label(e, *root, "scoretext", "Score       $ 0", 30, kMoney, {1, 1}, {320, 64}, {-34, -28});
  button(e, *root, "Back", "Back", {0, 1}, {160, 70}, {24, -24}, menu, &PlayerSelection::Back, kQuietButton, 30);
  button(e, *root, "Left", "<", {0, 0.5f}, {110, 150}, {30, 0}, menu, &PlayerSelection::Left, kButton, 72);
  button(e, *root, "Right", ">", {1, 0.5f}, {110, 150}, {-30, 0}, menu, &PlayerSelection::Right, kButton, 72);

  GameObject* lock = rectObject(e, *root, "lockimage", {0.5f, 0.5f}, {170, 170}, {0, 30});
  auto* lockImage = lock->addComponent<Image>();
  lockImage->setColor(kLock);
  lockImage->setSprite("circle");
  lockImage->setRaycastTarget(false);  // the model behind it can still be turned
  label(e, *lock, "locktext", "LOCKED", 30, kLightText, {0.5f, 0.5f}, {170, 170});
  menu->lockimage = lock;

  GameObject* buytext = &panel(e, *root, "buytext", kStrip, {0.5f, 0}, {260, 70}, {-160, 40})->gameObject();
  label(e, *buytext, "price", "$0", 40, kMoney, {0.5f, 0.5f}, {240, 70});
  menu->buytext = buytext;
  GameObject* buyGroup = rectObject(e, *root, "buy", {0.5f, 0}, {240, 90}, {130, 30});
  button(e, *buyGroup, "Buy", "Buy", {0.5f, 0.5f}, {240, 90}, {0, 0}, menu, &PlayerSelection::Buy, kButton, 40);
  menu->buy = buyGroup;
  button(e, *root, "Next", "Next", {1, 0}, {220, 90}, {-30, 30}, menu, &PlayerSelection::Next, kButton, 40);
  return root;
}

// A 64 x 64 white speaker, with sound waves or crossed out; tinted by the image colour.
TexturePtr speakerSprite(const char* name, bool on) {
  constexpr int kSize = 64;
  auto t = std::make_shared<Texture>(name, kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float cy = fy - 32;
      bool ink = (fx >= 10 && fx <= 22 && std::abs(cy) <= 8) ||                 // magnet
                 (fx > 22 && fx <= 36 && std::abs(cy) <= 8 + (fx - 22) * 1.1f);  // cone
      if (on) {
        const float r = std::hypot(fx - 30, cy);
        const bool ahead = fx > 38 && std::abs(cy) < (fx - 30) * 0.9f;
        ink = ink || (ahead && ((r > 14 && r < 18) || (r > 23 && r < 27)));
      } else {
        const float u = fx - 49, v = cy;
        ink = ink || (std::abs(u) <= 10 && std::abs(v) <= 10 && (std::abs(u - v) < 3 || std::abs(u + v) < 3));
      }
      t->setPixel(x, y, ink ? glm::u8vec4(255, 255, 255, 255) : glm::u8vec4(255, 255, 255, 0));
    }
  return t;
}

}  // namespace

void registerMenuOverlays(Engine& engine) {
  TextureLibrary& textures = TextureLibrary::of(engine);
  if (!textures.contains(kSoundOn)) textures.add(speakerSprite(kSoundOn, true));
  if (!textures.contains(kSoundOff)) textures.add(speakerSprite(kSoundOff, false));
  engine.registerResource(OverlayNames::MainMenuResource, Template(OverlayNames::MainMenuResource, buildMainMenu));
  engine.registerResource(OverlayNames::ModeSelectionResource,
                          Template(OverlayNames::ModeSelectionResource, buildModeSelection));
  engine.registerResource(OverlayNames::PlayerSelectionResource,
                          Template(OverlayNames::PlayerSelectionResource,
                                   [](Engine& e) { return buildPlayerSelection(e, VehicleMode::City); }));
  engine.registerResource(OverlayNames::PlayerSelection2Resource,
                          Template(OverlayNames::PlayerSelection2Resource,
                                   [](Engine& e) { return buildPlayerSelection(e, VehicleMode::Offroad); }));
}

}  // namespace fm
