#include "content/overlays/Overlays.h"

#include <memory>
#include <string>

#include "content/menu/MenuPictures.h"
#include "content/overlays/OverlayLook.h"
#include "content/sounds/SoundBank.h"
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

constexpr glm::vec4 kLoadingBackground{0.06f, 0.07f, 0.10f, 1.0f};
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
  fullScreen(e, root, "Dim", kDim);
  GameObject& box = panel(e, root, "Panel", {0.5f, 0.5f}, size)->gameObject();
  label(e, box, "Title", std::move(title), 56, titleColour, {0.5f, 1.0f}, {size.x, 110}, {0, -10});
  return &box;
}

// A clip of the sound bank, registered on first use when the content has not registered it yet.
std::shared_ptr<const AudioClip> bankClip(AudioSystem& audio, const char* name) {
  if (!audio.hasClip(name)) audio.registerClip(SoundBank::make(name));
  return audio.findClip(name);
}

GameObject* buildLoading(Engine& e) {
  GameObject* root = overlayRoot(e, "Loading", OverlayNames::LoadingTag, OverlaySortOrder::kLoading);
  fullScreen(e, *root, "Background", kLoadingBackground);
  label(e, *root, "LoadingText", "Loading...", 60, kTitle, {0.5f, 0.5f}, {800, 120});
  return root;
}

GameObject* buildPauseMenu(Engine& e) {
  GameObject* root = overlayRoot(e, "PauseMenu", OverlayNames::PauseMenuTag, OverlaySortOrder::kOverlay);
  auto* menu = root->addComponent<submenu>();
  GameObject* panel = dialog(e, *root, "Paused", kTitle, {560, 480});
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
  source->setPlayOnAwake(false);
  source->setClip(bankClip(e.audio(), kCoinsClip));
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
  if (picture)
    fullScreen(e, *root, "Backdrop", {1, 1, 1, 1})->getComponent<Image>()->setSprite(MenuPictures::kLevels);
  GameObject* panel = dialog(e, *root, "Select Level", kTitle, {1040, 560});
  if (picture) {
    if (GameObject* dim = root->child(1))
      dim->getComponent<Image>()->setColor({kDim.r, kDim.g, kDim.b, 0.3f});
    panel->getComponent<Image>()->setColor({kPanel.r, kPanel.g, kPanel.b, 0.82f});
  }
  const Handle<levelselection> target(menu);
  for (int k = 0; k < kLevels; ++k) {
    const int level = k + 1;
    const glm::vec2 offset{(k % kColumns - 2) * 190.0f, (k < kColumns ? 60.0f : -130.0f)};
    Button* b = button(e, *panel, "Level" + std::to_string(level), std::to_string(level), {0.5f, 0.5f},
                       {150, 150}, offset, 64);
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
    label(e, *lock, "LockedNumber", std::to_string(level), 48, kLockedText, {0.5f, 0.0f}, {150, 70}, {0, 10});
    b->onClick().addListener([target, level] {
      if (levelselection* s = target.get()) s->LevelNumber(level);
    });
    menu->Levels.push_back(b);
  }
  button(e, *root, "Back", "Back", {0, 1}, {160, 70}, {24, -24})->onClick().addListener(menu, &levelselection::Back);
  return root;
}

}  // namespace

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

GameObject* createPauseButton(Engine& engine) {
  GameObject* root = engine.createObject("PauseButton");
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(OverlaySortOrder::kPauseButton);
  auto* menu = root->addComponent<submenu>();
  ensureSprites(engine);
  GameObject* pause = engine.createObject("Pause", root);
  place(*pause, {1, 1}, {96, 96}, {-16, -16});
  auto* disc = pause->addComponent<Image>();
  disc->setSprite("circle");
  disc->setColor(kRoundControl);
  icon(engine, *pause, "PauseIcon", "icon_pause", {0.5f, 0.5f}, {56, 56});
  pause->addComponent<Button>()->onClick().addListener(menu, &submenu::Pause);
  return root;
}

GameObject* createButtonSound(Engine& engine) {
  GameObject* o = engine.createObject("btnsound");
  o->setTag("btnsound");
  auto* source = o->addComponent<AudioSource>();
  source->setPlayOnAwake(false);
  source->setClip(bankClip(engine.audio(), kClickClip));
  return o;
}

}  // namespace fm
