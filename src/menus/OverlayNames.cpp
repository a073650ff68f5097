/*
 * Finds an overlay by its tag and destroys it, so callers need no pointer to it.
 */
#include "menus/OverlayNames.h"

#include "platform/core/Engine.h"

namespace fm::OverlayNames {

bool destroyOverlay(Engine& engine, std::string_view tag) {
  GameObject* overlay = engine.findWithTag(tag);
  if (!overlay) return false;
  engine.destroy(overlay);
  return true;
}

}  // namespace fm::OverlayNames
