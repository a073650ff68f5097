#include "menus/OverlayNames.h"

#include "platform/core/Engine.h"

namespace fm::OverlayNames {

bool destroyOverlay(Engine& engine, std::string_view tag) {
  // An overlay destroyed earlier in this frame is still found by tag until the frame ends; skip it so
  // that a second one of the same tag goes too.
  for (GameObject* overlay : engine.findAllWithTag(tag))
    if (!overlay->destroyed()) {
      engine.destroy(overlay);
      return true;
    }
  return false;
}

}  // namespace fm::OverlayNames
