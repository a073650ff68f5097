#include "content/Content.h"

#include "content/city/CityScene.h"
#include "content/menu/MenuScene.h"
#include "content/offroad/OffroadScene.h"
#include "content/overlays/Overlays.h"
#include "content/sounds/SoundMixer.h"
#include "platform/core/Engine.h"

namespace fm {

void registerContent(Engine& engine) {
  // Scenes and resources are added here as they are built.
  // Every scene's vehicle sounds play through the mixer "Sound", made before any scene is built.
  soundMixer(engine.audio());
  registerOverlays(engine);
  registerMenuScene(engine);
  registerCityScene(engine);
  registerOffroadScene(engine);
}

}  // namespace fm
