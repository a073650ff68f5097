/*
 * Builds the widget trees of the main menu, the mode choice and the two garages, and registers
 * each as a template under its resource name. Every builder starts with overlayRoot(), puts the
 * menu's component on that root, then creates the widgets, storing in the component's fields those
 * it needs later and binding the buttons to its methods. Creation order matters throughout: later
 * siblings lie over earlier ones, and listeners added later to a button run after those added
 * before.
 */
#include "content/menu/MenuOverlays.h"

#include <cmath>
#include <string>

#include "content/menu/GarageNudge.h"
#include "content/menu/MenuPictures.h"
#include "content/overlays/OverlayLook.h"
#include "content/overlays/Overlays.h"
#include "content/sounds/SoundMixer.h"
#include "content/vehicles/VehicleVariants.h"
#include "menus/MainMenu.h"
#include "menus/OverlayNames.h"
#include "menus/PlayerSelection.h"
#include "menus/modeselection.h"
#include "menus/vehiclesenabler.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/SystemServices.h"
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

using OverlayLook::label;
using OverlayLook::panel;

// Colours beyond the shared look, RGBA 0..1.
constexpr glm::vec4 kQuietButton{0.24f, 0.28f, 0.36f, 1.0f};
constexpr glm::vec4 kMoney{0.55f, 0.95f, 0.45f, 1.0f};
constexpr glm::vec4 kTrack{0.05f, 0.06f, 0.08f, 1.0f};
constexpr glm::vec4 kCaptionBand{0.05f, 0.06f, 0.09f, 0.72f};
constexpr glm::vec4 kShortOfMoney{1.0f, 0.42f, 0.36f, 1.0f};

// Each name is used twice or handed on as it is: the menu component receives both, and the toggle
// starts out with the first.
constexpr const char* kSoundOn = "icon_sound_on";
constexpr const char* kSoundOff = "icon_sound_off";

GameObject* rectObject(Engine& e, GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size,
                       glm::vec2 offset = {0, 0}) {
  GameObject* o = e.createObject(std::move(name), &parent);
  OverlayLook::place(*o, anchor, size, offset);
  return o;
}

// A button of the shared look bound to `method`; quiet buttons (links, Exit, Back) are grey.
template <class T>
Button* button(Engine& e, GameObject& parent, std::string handler, std::string caption, glm::vec2 anchor,
               glm::vec2 size, glm::vec2 offset, T* target, void (T::*method)(), bool quiet = false,
               int fontSize = 34) {
  Button* b = OverlayLook::button(e, parent, std::move(handler), std::move(caption), anchor, size, offset, fontSize);
  // Recolours the Image and the Text on the button's own object, so the shared look has to keep
  // both there rather than on a child.
  if (quiet) {
    b->getComponent<Image>()->setColor(kQuietButton);
    b->getComponent<Text>()->setColor(OverlayLook::kBodyText);
  }
  // The menu's handler is bound before the caller gets the button back, so a listener the caller
  // adds comes second.
  b->onClick().addListener(target, method);
  return b;
}

// The root of an overlay: named after the last part of its resource, carrying its tag.
GameObject* overlayRoot(Engine& e, std::string name, std::string tag) {
  // All the builders pass through here before they make a widget, so the shared sprites are asked
  // for ahead of their first use.
  OverlayLook::ensureSprites(e);
  GameObject* root = e.createObject(std::move(name));
  root->setTag(std::move(tag));
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(OverlaySortOrder::kOverlay);
  return root;
}

// Anchored to the parent's top left corner, so offsets run right with positive x and down with
// negative y. It ignores the pointer, leaving presses to what lies beneath.
Text* leftLabel(Engine& e, GameObject& parent, std::string name, std::string text, int size, glm::vec2 box,
                glm::vec2 offset) {
  Text* t = label(e, parent, std::move(name), std::move(text), size, OverlayLook::kBodyText, {0, 1}, box, offset);
  t->setAlignment(TextAlignment::MiddleLeft);
  t->setRaycastTarget(false);
  return t;
}

// A labelled 0..1 slider starting at 1 (the level the mixer and music start at), with a fill and a
// handle; `changed` runs on every change of value.
Slider* levelSlider(Engine& e, GameObject& parent, std::string name, std::string caption, glm::vec2 offset,
                    MainMenu* menu, void (MainMenu::*changed)()) {
  // Has to come before the track is made, as that call moves `name` away.
  leftLabel(e, parent, name + "label", std::move(caption), 28, {130, 50}, offset);
  // The track starts where the 130 wide caption ends, and 7 lower to share its middle line: (50 -
  // 36) / 2 = 7.
  GameObject* o = rectObject(e, parent, std::move(name), {0, 1}, {250, 36}, offset + glm::vec2(130, -7));
  o->addComponent<Image>()->setColor(kTrack);
  GameObject* fill = e.createObject("Fill", o);
  auto* fillRect = fill->addComponent<RectTransform>();
  fillRect->stretchToParent();
  auto* fillImage = fill->addComponent<Image>();
  fillImage->setColor(OverlayLook::kButton);
  // Fill and handle both ignore the pointer, so a press on either lands on the track, the object
  // that carries the Slider.
  fillImage->setRaycastTarget(false);
  GameObject* handle = e.createObject("Handle", o);
  auto* handleRect = handle->addComponent<RectTransform>();
  handleRect->stretchToParent();
  // The height adds to the stretched one, so the handle is 36 + 16 = 52 tall.
  handleRect->setSizeDelta({40, 16});  // 40 wide, 16 taller than the track
  auto* handleImage = handle->addComponent<Image>();
  handleImage->setSprite("circle");
  handleImage->setRaycastTarget(false);
  auto* slider = o->addComponent<Slider>();
  slider->setFillRect(fillRect);
  slider->setHandleRect(handleRect);
  // Set silently and before the listener is attached, so building the overlay does not run
  // `changed` on a menu whose fields are still being filled.
  slider->setValueWithoutNotify(1);
  // Holds a handle instead of the bare pointer and looks it up on each change, so a change that
  // finds no menu does nothing.
  slider->onValueChanged().addListener([h = Handle<MainMenu>(menu), changed](float) {
    if (MainMenu* m = h.get()) (m->*changed)();
  });
  return slider;
}

// Two layers under one root: the content with its controls, and after it the privacy notice, which
// covers the content because it is created later. The sliders, the toggle, the money text and the
// notice are stored in the MainMenu component; the other buttons need only their binding.
GameObject* buildMainMenu(Engine& e) {
  using namespace OverlayLook;
  GameObject* root = overlayRoot(e, "MainMenu", OverlayNames::MainMenuTag);
  auto* menu = root->addComponent<MainMenu>();
  menu->audiomixer = &soundMixer(e.audio());
  menu->soundon = kSoundOn;
  menu->soundoff = kSoundOff;

  // Child 0: the menu itself, kept to the edges so the street shows in the middle.
  GameObject* content = e.createObject("Content", root);
  content->addComponent<RectTransform>()->stretchToParent();
  label(e, *content, "Title", "FARE METER", 76, kTitle, {0.5f, 1}, {900, 110}, {0, -20})->setRaycastTarget(false);
  panel(e, *content, "MoneyPanel", {1, 1}, {260, 70}, {-24, -28}, kPanelInset);
  // Inset by 10 on both sides of the money panel: the panel spans 24 to 284 from the right edge,
  // the text 34 to 274.
  menu->scoretext = label(e, *content, "scoretext", "$ 0", 40, kMoney, {1, 1}, {240, 70}, {-34, -28});
  // The rewarded-ad button asks for an ad and refreshes the money; there is no ad network, so it
  // grants nothing.
  button(e, *content, "RewardedAd", "Watch an ad", {1, 1}, {260, 56}, {-24, -112}, menu, &MainMenu::RewardedAd, true,
         24);
  Button* exit = button(e, *content, "Exit", "Exit", {0, 1}, {140, 64}, {24, -28}, menu, &MainMenu::Exit, true, 28);
  // A page is left by the browser's own means: there the button would only stop the game.
  if (!e.system().canQuit()) exit->gameObject().setActive(false);

  GameObject* audioPanel = &panel(e, *content, "SettingsPanel", {0, 0}, {440, 250}, {24, 24})->gameObject();
  // Caption and track together end at 24 + 130 + 250 = 404 of the panel's 440, which leaves room
  // for the handle at full level. The second row sits 70 lower.
  menu->Musicslider = levelSlider(e, *audioPanel, "Musicslider", "Music", {24, -24}, menu, &MainMenu::Music);
  menu->soundslider = levelSlider(e, *audioPanel, "soundslider", "Sound", {24, -94}, menu, &MainMenu::Sound);
  leftLabel(e, *audioPanel, "Allsoundslabel", "All sound", 28, {160, 60}, {24, -170});
  GameObject* toggle = rectObject(e, *audioPanel, "Allsounds", {0, 1}, {64, 64}, {190, -168});
  // Starts with the "on" picture, in step with the sliders that start at 1.
  toggle->addComponent<Image>()->setSprite(kSoundOn);
  menu->allsounds = toggle->addComponent<Button>();
  menu->allsounds->onClick().addListener(menu, &MainMenu::Allsounds);

  button(e, *content, "Play", "PLAY", {0.5f, 0}, {340, 110}, {0, 40}, menu, &MainMenu::Play, false, 52);
  button(e, *content, "RateUS", "Rate us", {1, 0}, {220, 70}, {-24, 118}, menu, &MainMenu::RateUS, true, 28);
  button(e, *content, "MoreGames", "More games", {1, 0}, {220, 70}, {-24, 32}, menu, &MainMenu::MoreGames, true, 28);

  // The privacy notice, over everything until accepted.
  GameObject* notice = fullScreen(e, *root, "privacypolicy", kDim);
  GameObject* box = &panel(e, *notice, "Panel", {0.5f, 0.5f}, {860, 480})->gameObject();
  label(e, *box, "Title", "Privacy", 56, kTitle, {0.5f, 1}, {800, 100}, {0, -10});
  label(e, *box, "Body",
        "Fare Meter keeps your progress, money and settings on this device only. It collects no "
        "personal data and sends nothing anywhere. Links to the store open in your browser.",
        28, kBodyText, {0.5f, 0.5f}, {760, 200}, {0, 20});
  button(e, *box, "Accept", "Accept", {0.5f, 0}, {300, 84}, {0, 36}, menu, &MainMenu::Accept);
  // The field gets the full-screen object and not the box, so switching it off takes the dimming
  // away with the text.
  menu->privacypolicy = notice;
  return root;
}

// Makes one card per mode from a small table, so both cards share the same layout code and differ
// only in handler, texts, side and picture. Each card is a single button, and what is laid on it
// must let the pointer through.
GameObject* buildModeSelection(Engine& e) {
  using namespace OverlayLook;
  GameObject* root = overlayRoot(e, "ModeSelection", OverlayNames::ModeMenuTag);
  auto* menu = root->addComponent<modeselection>();
  label(e, *root, "Title", "Choose your ride", 60, kTitle, {0.5f, 1}, {900, 100}, {0, -24});
  const TextureLibrary& pictures = TextureLibrary::of(e);
  for (auto [handler, caption, detail, x, method, picture] :
       {std::tuple{"CityMode", "City", "Auto-rickshaw fares through the city traffic", -250.0f,
                   &modeselection::CityMode, MenuPictures::kCity},
        std::tuple{"OffroadMode", "Offroad", "Ten levels across hills, ponds and canyons", 250.0f,
                   &modeselection::OffroadMode, MenuPictures::kOffroad}}) {
    // Without its picture a mode still gets a working button: a smaller card with caption and
    // detail only, bound to the same method.
    if (!pictures.contains(picture)) {
      Button* b =
          button(e, *root, handler, caption, {0.5f, 0.5f}, {420, 300}, {x, -10}, menu, method, false, 58);
      label(e, b->gameObject(), "detail", detail, 24, kButtonText, {0.5f, 0}, {380, 90}, {0, 16})
          ->setRaycastTarget(false);
      continue;
    }
    // A taller card: the mode's picture on top with its line of detail across its foot, the caption
    // under it.
    Button* b =
        button(e, *root, handler, caption, {0.5f, 0.5f}, {440, 400}, {x, -20}, menu, method, false, 58);
    // The picture takes the upper 12 + 290 = 302 of the card's 400, so the caption moves down into
    // the 98 left below it.
    b->getComponent<Text>()->setAlignment(TextAlignment::LowerCenter);
    Image* frame = panel(e, b->gameObject(), "pictureframe", {0.5f, 1}, {416, 290}, {0, -12}, kPanelInset);
    frame->setDropShadow(0);
    frame->setRaycastTarget(false);
    // Leaves a border of 6 on every side of the 416 by 290 frame.
    icon(e, frame->gameObject(), "picture", picture, {0.5f, 0.5f}, {404, 278});
    // The offset of 6 sets the band on the picture's lower edge, inside that border, and its width
    // matches the picture's.
    Image* band = panel(e, frame->gameObject(), "band", {0.5f, 0}, {404, 58}, {0, 6}, kCaptionBand);
    band->setDropShadow(0);
    band->setRaycastTarget(false);
    label(e, band->gameObject(), "detail", detail, 22, kBodyText, {0.5f, 0.5f}, {390, 56})
        ->setRaycastTarget(false);
  }
  button(e, *root, "Back", "Back", {0, 1}, {160, 70}, {24, -24}, menu, &modeselection::Back, true, 30);
  return root;
}

// Serves both garages, which differ in root name, title, variant table and model set but share one
// tag and one component type. The lists are filled first, then the controls from back to front,
// and last the nudge, which needs the price panel and the buttons to exist.
GameObject* buildPlayerSelection(Engine& e, VehicleMode mode) {
  using namespace OverlayLook;
  const bool city = mode == VehicleMode::City;
  GameObject* root = overlayRoot(e, city ? "PlayerSelection" : "PlayerSelection2", OverlayNames::PlayerSelectionTag);
  auto* menu = root->addComponent<PlayerSelection>();
  // The variants are the garage set's models, one per entry of the variant table.
  const vehiclesenabler* garage = vehiclesenabler::instance.get();
  GameObject* set = garage ? (city ? garage->rickshawmenu : garage->qingchimenu).get() : nullptr;
  int index = 0;
  for (const VehicleVariant& v : vehicleVariants(mode)) {
    menu->playerprice.push_back(v.price);
    // Models are matched to variants by position alone, so the children of the garage set must
    // keep the order of the variant table.
    GameObject* model = set ? set->child(index) : nullptr;
    if (!model) {
      // Without a garage (a test world) an empty stand-in keeps the list as long as the table.
      model = e.createObject(std::string(v.name), root);
      model->addComponent<RectTransform>();
    }
    // One price and one model are added on each pass, so an index means the same variant in both
    // lists. GarageNudge relies on this when it reads the price of the current player.
    menu->players.push_back(model);
    ++index;
  }

  // The drag area first, so every control drawn after it lies on top of it.
  GameObject* dragObject = e.createObject("Drag", root);
  // Covers the whole screen, so a drag may begin wherever no control takes the pointer first.
  dragObject->addComponent<RectTransform>()->stretchToParent();
  auto* drag = dragObject->addComponent<DragArea>();
  // Both drag listeners copy this handle and check it on each event, in the same way as the
  // sliders.
  const Handle<PlayerSelection> target(menu);
  drag->onBeginDrag().addListener([target](const PointerEvent&) {
    if (PlayerSelection* s = target.get()) s->BreagnDrag();
  });
  drag->onDrag().addListener([target](const PointerEvent&) {
    if (PlayerSelection* s = target.get()) s->Drag();
  });

  label(e, *root, "Title", city ? "City garage" : "Offroad garage", 48, kTitle, {0.5f, 1}, {600, 90}, {-60, -20})
      ->setRaycastTarget(false);
  panel(e, *root, "MoneyPanel", {1, 1}, {340, 64}, {-24, -28}, kPanelInset);
  menu->scoretext = label(e, *root, "scoretext", "Score       $ 0", 30, kMoney, {1, 1}, {320, 64}, {-34, -28});
  button(e, *root, "Back", "Back", {0, 1}, {160, 70}, {24, -24}, menu, &PlayerSelection::Back, true, 30);
  // The caption is left empty because the arrow icon laid on the button stands in for it; the
  // right button does the same.
  Button* left = button(e, *root, "Left", "", {0, 0.5f}, {110, 150}, {30, 0}, menu, &PlayerSelection::Left);
  icon(e, left->gameObject(), "arrow", "icon_left", {0.5f, 0.5f}, {72, 72}, {0, 0}, kButtonText);
  Button* right = button(e, *root, "Right", "", {1, 0.5f}, {110, 150}, {-30, 0}, menu, &PlayerSelection::Right);
  icon(e, right->gameObject(), "arrow", "icon_right", {0.5f, 0.5f}, {72, 72}, {0, 0}, kButtonText);

  // The lock over the model: it lets the pointer through, so the model behind it can still be turned.
  GameObject* lock = &panel(e, *root, "lockimage", {0.5f, 0.5f}, {190, 170}, {0, 40}, kPanelInset)->gameObject();
  lock->getComponent<Image>()->setRaycastTarget(false);
  icon(e, *lock, "padlock", "icon_lock", {0.5f, 0.5f}, {80, 80}, {0, 22}, kLockedText);
  label(e, *lock, "locktext", "LOCKED", 26, kLockedText, {0.5f, 0}, {170, 50}, {0, 12})->setRaycastTarget(false);
  menu->lockimage = lock;

  // Price and Buy sit side by side round the middle of the lower edge: the panel spans -260 to -20
  // and the button 10 to 250, a gap of 30.
  GameObject* buytext = &panel(e, *root, "buytext", {0.5f, 0}, {240, 76}, {-140, 34}, kPanelInset)->gameObject();
  // Has to stay the panel's first child, because the nudge finds the price text through child(0).
  label(e, *buytext, "price", "$0", 40, kMoney, {0.5f, 0.5f}, {220, 70});
  menu->buytext = buytext;
  GameObject* buyGroup = rectObject(e, *root, "buy", {0.5f, 0}, {240, 90}, {130, 30});
  Button* buyButton = button(e, *buyGroup, "Buy", "Buy", {0.5f, 0.5f}, {240, 90}, {0, 0}, menu,
                             &PlayerSelection::Buy, false, 40);
  // The menu holds the group and not the button inside it. The group's active state is what
  // GarageNudge reads to tell whether the vehicle is still locked.
  menu->buy = buyGroup;
  Button* next =
      button(e, *root, "Next", "Next", {1, 0}, {220, 90}, {-30, 30}, menu, &PlayerSelection::Next, false, 40);

  // What a press that cannot go through answers with; its listeners come after the handlers above.
  auto* nudge = root->addComponent<GarageNudge>();
  nudge->selection = menu;
  nudge->price = buytext->getComponent<RectTransform>();
  nudge->priceText = buytext->child(0)->getComponent<Text>();
  // Sits 10 above the price panel, whose top is at 34 + 76 = 110, and shares its centre at -140.
  // It starts active here; the nudge hides it in start().
  Image* note = panel(e, *root, "missingpanel", {0.5f, 0}, {300, 50}, {-140, 120}, kPanelInset);
  note->setRaycastTarget(false);
  Text* missing = label(e, note->gameObject(), "missingtext", "", 28, kShortOfMoney, {0.5f, 0.5f}, {300, 50});
  missing->setRaycastTarget(false);
  nudge->missing = missing;
  nudge->note = &note->gameObject();
  // The arrow's middle is at height 43 + 32 = 75, level with the Buy button's 30 + 45. Its left
  // edge at 288 leaves 38 to the button, so the bob of 18 never touches it.
  nudge->pointer = icon(e, *root, "buypointer", "icon_left", {0.5f, 0}, {64, 64}, {320, 43}, kTitle)
                       ->gameObject()
                       .getComponent<RectTransform>();
  nudge->buyFace = buyButton->getComponent<Image>();
  // Added after button() has bound Buy and Next, so each nudge listener sees the state the real
  // handler left. The other way round, afterBuy() would still find the buy button shown on a
  // purchase that goes through.
  buyButton->onClick().addListener(nudge, &GarageNudge::afterBuy);
  next->onClick().addListener(nudge, &GarageNudge::afterNext);
  return root;
}

}  // namespace

// Hands the engine a builder for each overlay under its resource name, which also names the
// template. The two garages go through lambdas because their builder takes a mode as well, while a
// template's builder is given the engine alone.
void registerMenuOverlays(Engine& engine) {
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
