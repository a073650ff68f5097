/*
 * Fetches the engine's settings service, adding one with default values when there is none.
 */
#include "platform/render/RenderSettings.h"

namespace fm {

RenderSettings& RenderSettings::of(Engine& engine) {
  if (auto* s = engine.service<RenderSettings>()) return *s;
  return engine.addService(std::make_unique<RenderSettings>());
}

}  // namespace fm
