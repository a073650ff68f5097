#include "content/menu/MenuScene.h"

#include "content/menu/MenuPlaceholder.h"
#include "content/overlays/Overlays.h"
#include "menus/OverlayNames.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace fm {

namespace {

void buildMenuScene(Engine& engine) {
  GameObject* camera = engine.createObject("MainCamera");
  camera->setTag("MainCamera");
  camera->transform().setPosition({0, 2, -6});
  auto* view = camera->addComponent<Camera>();
  view->setClear(CameraClear::SolidColor);
  view->setBackgroundColor({0.10f, 0.12f, 0.18f, 1});
  camera->addComponent<AudioListener>();

  engine.createObject("MenuPlaceholder")->addComponent<MenuPlaceholder>();
  createButtonSound(engine);
  engine.instantiate(OverlayNames::LevelSelectionResource);
}

}  // namespace

void registerMenuScene(Engine& engine) {
  engine.registerScene(OverlayNames::kMenuScene, buildMenuScene);
}

}  // namespace fm
