/*
 * Builds the loading card, the pause, fail and clear menus and the level selection as object
 * trees, entirely in code. registerOverlays hands the builder functions to the engine under their
 * resource names. Each builder starts from overlayRoot, which gives a tagged canvas with its sort
 * order, and the four menus then put a dimmed dialog on it and connect their buttons to a handler
 * component on that root. The order in which children are created matters, for layering and
 * because one builder finds a child by index. The pause button and the click sound are no
 * registered resources: their functions create them directly in the engine.
 */
#include "content/overlays/Overlays.h"

#include <iterator>
#include <memory>
#include <string>

#include "content/menu/MenuPictures.h"
#include "content/overlays/LoadingCard.h"
#include "content/overlays/OverlayLook.h"
#include "content/sounds/SoundLibrary.h"
#include "menus/OverlayNames.h"
#include "menus/levelclearmenu.h"
#include "menus/levelselection.h"
#include "menus/submenu.h"
#include "missions/LevelFailReason.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fm {

namespace {

using namespace OverlayLook;

// The loading card's dim over the last frame, a little deeper than a dialog's.
constexpr glm::vec4 kLoadingDim{0.02f, 0.03f, 0.06f, 0.72f};
constexpr glm::vec4 kTyre{0.05f, 0.05f, 0.07f, 1.0f};
constexpr glm::vec4 kRoad{0.07f, 0.08f, 0.11f, 1.0f};

// The tips the loading card shows, one after another through a run.
constexpr const char* kTips[] = {
    "Stop in the zone and hold still: the meter fills.",
    "Hold the brake at a standstill to reverse.",
    "Every crash dents the damage bar.",
    "Drop your passengers before the timer runs out.",
    "Keep left, like the city's traffic.",
    "Tap CAM for the orbit views.",
    "Fares buy new rickshaws in the garage.",
    "Offroad, mind the water and the cliff edges.",
    "Cars wait while you block them. They will honk.",
    "Slow down for people on the crossings.",
};
// Outlives the cards, so each new loading card goes on where the last one stopped instead of
// starting from the first tip again.
int gNextTip = 0;
constexpr glm::vec4 kRoundControl{0.05f, 0.06f, 0.09f, 0.55f};

constexpr const char* kCoinsClip = "coins";
constexpr const char* kClickClip = "click";

// The root of an overlay: named after the last part of its resource, carrying its tag.
GameObject* overlayRoot(Engine& e, std::string name, std::string tag, int sortOrder) {
  GameObject* root = e.createObject(std::move(name));
  root->setTag(std::move(tag));
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(sortOrder);
  return root;
}

// A dimmed screen with a centred rounded panel and a title; returns the panel.
GameObject* dialog(Engine& e, GameObject& root, std::string title, glm::vec4 titleColour, glm::vec2 size) {
  // The dim is made before the panel, so the panel lies over it. buildLevelSelection also relies
  // on this order when it fetches the dim by its child index.
  fullScreen(e, root, "Dim", kDim);
  GameObject& box = panel(e, root, "Panel", {0.5f, 0.5f}, size)->gameObject();
  // Anchored and pivoted at the panel's top centre, so the title's box covers 10 to 120 units
  // below the top edge; content placed by the callers has to start around there or lower.
  label(e, box, "Title", std::move(title), 56, titleColour, {0.5f, 1.0f}, {size.x, 110}, {0, -10});
  return &box;
}

// A clip of the sound library, loaded on first use when no scene has loaded it yet.
std::shared_ptr<const AudioClip> libraryClip(Engine& e, const char* name) {
  // Called only for its effect, the loading of the library; it has to come before the lookup,
  // which searches the engine's audio by name.
  SoundLibrary::of(e);
  return e.audio().findClip(name);
}

// The loading card over the dimmed game: the title, a rickshaw wheel rolling along a road
// (LoadingCard turns it), and a tip.
GameObject* buildLoading(Engine& e) {
  GameObject* root = overlayRoot(e, "Loading", OverlayNames::LoadingTag, OverlaySortOrder::kLoading);
  fullScreen(e, *root, "Background", kLoadingDim);
  constexpr glm::vec2 kCard{660, 330};
  GameObject& card = panel(e, *root, "Card", {0.5f, 0.5f}, kCard)->gameObject();
  label(e, card, "LoadingText", "Loading...", 54, kTitle, {0.5f, 1.0f}, {kCard.x, 96}, {0, -12});
  panel(e, card, "Accent", {0.5f, 1.0f}, {120, 6}, {0, -100}, kButton);

  auto* motion = root->addComponent<LoadingCard>();
  constexpr float kRoadY = -46, kRoadHalf = 250, kWheel = 44;
  motion->roadLeft = -kRoadHalf;
  motion->roadRight = kRoadHalf;
  motion->roadY = kRoadY;
  motion->wheelRadius = kWheel;
  panel(e, card, "Road", {0.5f, 0.5f}, {2 * kRoadHalf + 30, 16}, {0, kRoadY}, kRoad);
  // All eight dashes are created at the road's middle, and LoadingCard::place spreads them by
  // their index. The 500-unit road gives a pitch of 500 / 8 = 62.5, so dashes 34 long leave gaps
  // of 28.5. They must be pushed from left to right.
  for (int i = 0; i < 8; ++i)
    motion->dashes.push_back(icon(e, card, "Dash" + std::to_string(i), "panel", {0.5f, 0.5f},
                                  {motion->dashLength, 4}, {0, kRoadY}, kBodyText));
  // The road is 16 thick, so its top is 8 above its centre line: -46 + 8 = -38. Adding the wheel's
  // radius of 44 puts the hub at 6, and the tyre just touches the road. Change the road's
  // thickness and the 8 must follow.
  motion->hub = {0, kRoadY + 8 + kWheel};
  // Tyre, rim and disc are stacked from the largest down, with diameters 88, 70 and 60. That
  // leaves a 9-unit band of tyre and a 5-unit band of rim showing.
  icon(e, card, "Tyre", "circle", {0.5f, 0.5f}, glm::vec2(2 * kWheel), motion->hub, kTyre);
  icon(e, card, "Rim", "circle", {0.5f, 0.5f}, glm::vec2(2 * kWheel - 18), motion->hub, kButton);
  icon(e, card, "Disc", "circle", {0.5f, 0.5f}, glm::vec2(2 * kWheel - 28), motion->hub, kPanelInset);
  // Five spokes of three dots each, 72 degrees apart from straight up: k = 1 stands at 162
  // degrees. The outermost dot reaches 25 + 3.5 = 28.5 units from the hub, just inside the disc's
  // radius of 30.
  for (int k = 0; k < 5; ++k)
    for (float r : {9.0f, 17.0f, 25.0f}) {
      // Created at the hub; LoadingCard::place moves each dot out to its angle and radius when the
      // card starts.
      Image* dot =
          icon(e, card, "Spoke" + std::to_string(k), "circle", {0.5f, 0.5f}, {7, 7}, motion->hub, kButton);
      motion->spokes.push_back({dot->gameObject().getComponent<RectTransform>(), 90.0f + 72.0f * k, r});
    }
  // Made after the spokes so that it covers the inner ends of their innermost dots.
  icon(e, card, "Hub", "circle", {0.5f, 0.5f}, {16, 16}, motion->hub, kButton);

  // The remainder wraps the counter round the ten tips: the eleventh card shows the first tip
  // again.
  const char* tip = kTips[static_cast<std::size_t>(gNextTip++) % std::size(kTips)];
  Text* tipText = label(e, card, "Tip", tip, 24, kBodyText, {0.5f, 0.0f}, {kCard.x - 40, 60}, {0, 14});
  // label makes its text bold, so the plain weight has to be set afterwards.
  tipText->setBold(false);
  return root;
}

GameObject* buildPauseMenu(Engine& e) {
  GameObject* root = overlayRoot(e, "PauseMenu", OverlayNames::PauseMenuTag, OverlaySortOrder::kOverlay);
  auto* menu = root->addComponent<submenu>();
  GameObject* panel = dialog(e, *root, "Paused", kTitle, {560, 480});
  // The three buttons are 84 high and 104 apart, which leaves 20 between them and 30 under the
  // last one in the 480-high panel.
  button(e, *panel, "Resume", "Resume", {0.5f, 0.5f}, {380, 84}, {0, 40})
      ->onClick()
      .addListener(menu, &submenu::Resume);
  button(e, *panel, "Restart", "Restart", {0.5f, 0.5f}, {380, 84}, {0, -64})
      ->onClick()
      .addListener(menu, &submenu::Restart);
  button(e, *panel, "Menu", "Menu", {0.5f, 0.5f}, {380, 84}, {0, -168})
      ->onClick()
      .addListener(menu, &submenu::Menu);
  return root;
}

// The fail reason is read once, while the menu is being built, and the label is not refreshed here
// later. The failure therefore has to be recorded before this overlay is created.
GameObject* buildLevelFailMenu(Engine& e) {
  GameObject* root = overlayRoot(e, "LevelFailMenu", OverlayNames::FailMenuTag, OverlaySortOrder::kOverlay);
  auto* menu = root->addComponent<submenu>();
  GameObject* panel = dialog(e, *root, "Level Failed", kFailTitle, {600, 440});
  // Why: the cause the failure recorded, or nothing when none was.
  label(e, *panel, "FailReason", LevelFailReason::describe(LevelFailReason::of(e).take()), 30, kBodyText,
        {0.5f, 1.0f}, {560, 50}, {0, -112});
  button(e, *panel, "Restart", "Restart", {0.5f, 0.5f}, {380, 84}, {0, -20})
      ->onClick()
      .addListener(menu, &submenu::Restart);
  button(e, *panel, "Menu", "Menu", {0.5f, 0.5f}, {380, 84}, {0, -124})
      ->onClick()
      .addListener(menu, &submenu::Menu);
  return root;
}

GameObject* buildLevelClearMenu(Engine& e) {
  GameObject* root =
      overlayRoot(e, "LevelClearMenu", OverlayNames::LevelClearMenuTag, OverlaySortOrder::kOverlay);
  auto* menu = root->addComponent<levelclearmenu>();
  GameObject* panel = dialog(e, *root, "Level Cleared", kClearTitle, {760, 480});
  menu->scoretext = label(e, *panel, "scoretext", "Reward $0", 64, kTitle, {0.5f, 0.5f}, {700, 110}, {0, 50});
  // The row is laid out from the right: Next at 240, Restart at 0, Menu at -240. Buttons 220 wide
  // leave gaps of 20, and 30 to either side of the 760-wide panel.
  button(e, *panel, "Next", "Next", {0.5f, 0.0f}, {220, 84}, {240, 40})
      ->onClick()
      .addListener(menu, &levelclearmenu::Next);
  button(e, *panel, "Restart", "Restart", {0.5f, 0.0f}, {220, 84}, {0, 40})
      ->onClick()
      .addListener(menu, &levelclearmenu::Restart);
  button(e, *panel, "MainMenu", "Menu", {0.5f, 0.0f}, {220, 84}, {-240, 40})
      ->onClick()
      .addListener(menu, &levelclearmenu::MainMenu);
  GameObject* coins = e.createObject("coins", root);
  coins->setTag("coins");
  auto* source = coins->addComponent<AudioSource>();
  // Keeps the coins silent when the overlay appears; the sound has to be started explicitly.
  source->setPlayOnAwake(false);
  source->setClip(libraryClip(e, kCoinsClip));
  return root;
}

GameObject* buildLevelSelection(Engine& e) {
  constexpr int kLevels = 10;
  constexpr int kColumns = 5;
  GameObject* root =
      overlayRoot(e, "LevelSelection", OverlayNames::LevelSelectionTag, OverlaySortOrder::kOverlay);
  auto* menu = root->addComponent<levelselection>();
  // Over the menu's picture of the offroad hills when it has been taken, seen through a lighter dim.
  const bool picture = TextureLibrary::of(e).contains(MenuPictures::kLevels);
  // Must come before dialog, so that the picture lies behind the dim and the panel.
  if (picture)
    fullScreen(e, *root, "Backdrop", {1, 1, 1, 1})->getComponent<Image>()->setSprite(MenuPictures::kLevels);
  GameObject* panel = dialog(e, *root, "Select Level", kTitle, {1040, 560});
  if (picture) {
    // With the backdrop as child 0, dialog's dim is child 1 and its panel child 2. Another child
    // added to the root before them would shift this index.
    if (GameObject* dim = root->child(1))
      dim->getComponent<Image>()->setColor({kDim.r, kDim.g, kDim.b, 0.3f});
    panel->getComponent<Image>()->setColor({kPanel.r, kPanel.g, kPanel.b, 0.82f});
  }
  // The click listeners keep this handle rather than the raw pointer, so a click after the
  // component is gone does nothing.
  const Handle<levelselection> target(menu);
  for (int k = 0; k < kLevels; ++k) {
    const int level = k + 1;
    // Two rows of five, centred across the panel. Level 8 has k = 7: column 7 % 5 - 2 = 0 gives x
    // = 0, and the second row gives y = -130.
    const glm::vec2 offset{(k % kColumns - 2) * 190.0f, (k < kColumns ? 60.0f : -130.0f)};
    Button* b = button(e, *panel, "Level" + std::to_string(level), std::to_string(level), {0.5f, 0.5f},
                       {150, 150}, offset, 64);
    // All ten levels are built closed, level 1 included; opening one takes both making its button
    // interactable and dealing with its lock.
    b->setInteractable(false);
    // The lock is child 0: a slate face over the button, with a padlock and the number still
    // readable, until the level is open.
    GameObject* lock = e.createObject("Lock", &b->gameObject());
    lock->addComponent<RectTransform>()->stretchToParent();
    auto* face = lock->addComponent<Image>();
    face->setSprite("panel");
    face->setColor(kLocked);
    face->setSliceBorder(kButtonCorner);
    icon(e, *lock, "LockIcon", "icon_lock", {0.5f, 1.0f}, {54, 54}, {0, -16}, kLockedText);
    // The button's own caption is drawn under its children, so the opaque lock face hides it; the
    // number is repeated here on top.
    label(e, *lock, "LockedNumber", std::to_string(level), 48, kLockedText, {0.5f, 0.0f}, {150, 70}, {0, 10});
    b->onClick().addListener([target, level] {
      if (levelselection* s = target.get()) s->LevelNumber(level);
    });
    // Pushed in level order, so a level's button sits at index level - 1.
    menu->Levels.push_back(b);
  }
  // Sits on the root in the screen's top left corner, outside the panel, and is made after the
  // dim, which takes the pointer from what lies under it.
  button(e, *root, "Back", "Back", {0, 1}, {160, 70}, {24, -24})->onClick().addListener(menu, &levelselection::Back);
  return root;
}

}  // namespace

// Passes functions, not finished trees. It has to run before an overlay is requested by its
// resource name.
void registerOverlays(Engine& engine) {
  engine.registerResource(OverlayNames::LoadingResource,
                          Template(OverlayNames::LoadingResource, buildLoading));
  engine.registerResource(OverlayNames::PauseMenuResource,
                          Template(OverlayNames::PauseMenuResource, buildPauseMenu));
  engine.registerResource(OverlayNames::LevelFailMenuResource,
                          Template(OverlayNames::LevelFailMenuResource, buildLevelFailMenu));
  engine.registerResource(OverlayNames::LevelClearMenuResource,
                          Template(OverlayNames::LevelClearMenuResource, buildLevelClearMenu));
  engine.registerResource(OverlayNames::LevelSelectionResource,
                          Template(OverlayNames::LevelSelectionResource, buildLevelSelection));
}

// A canvas of its own, apart from the HUD's, so hiding the HUD panel leaves the button usable. It
// carries its own submenu component to handle the press.
GameObject* createPauseButton(Engine& engine) {
  GameObject* root = engine.createObject("PauseButton");
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(OverlaySortOrder::kPauseButton);
  auto* menu = root->addComponent<submenu>();
  ensureSprites(engine);
  GameObject* pause = engine.createObject("Pause", root);
  // Reaches from 16 to 112 units off the right edge; the HUD's sound switch starts at 128, and
  // both are centred 64 below the top.
  place(*pause, {1, 1}, {96, 96}, {-16, -16});
  auto* disc = pause->addComponent<Image>();
  disc->setSprite("circle");
  disc->setColor(kRoundControl);
  icon(engine, *pause, "PauseIcon", "icon_pause", {0.5f, 0.5f}, {56, 56});
  pause->addComponent<Button>()->onClick().addListener(menu, &submenu::Pause);
  return root;
}

// The tag lets other code find the click's source without a pointer to it. It makes no sound on
// creation.
GameObject* createButtonSound(Engine& engine) {
  GameObject* o = engine.createObject("btnsound");
  o->setTag("btnsound");
  auto* source = o->addComponent<AudioSource>();
  source->setPlayOnAwake(false);
  source->setClip(libraryClip(engine, kClickClip));
  return o;
}

}  // namespace fm
