#include "content/Content.h"

#include "content/city/CityScene.h"
#include "content/menu/MenuScene.h"
#include "content/offroad/OffroadScene.h"
#include "content/overlays/Overlays.h"
#include "platform/core/Engine.h"

namespace fm {

void registerContent(Engine& engine) {
  // Scenes and resources are added here as they are built.
  registerOverlays(engine);
  registerMenuScene(engine);
  registerCityScene(engine);
  registerOffroadScene(engine);
}

}  // namespace fm
