/*
 * Draws a plain overhead map once per frame: objective marker, player marker, item icons, then the
 * camera. Icons are created on one pass and placed from the next.
 */
#include "minimap/MiniMap1.h"

#include "minimap/MiniMapItem.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fm {

void MiniMap1::lateUpdate() {
  objectiveMarker(kMarkerSize);
  turnPlayerMarker();
  for (const Handle<MiniMapItem>& handle : AllItems) {
    MiniMapItem* item = handle.get();
    if (!item || item->gameObject().destroyed()) continue;
    if (!item->isPlayer) {
      if (!item->ItemTranform) {
        createIcon(*item);
      } else {
        showIcon(*item, *item->ItemTranform, kIconSize, false);
      }
    } else {
      // Zoomed or not, the player item has no icon of its own and the marker stays where it is.
      if (item->ItemTranform) engine().destroy(&item->ItemTranform->gameObject());
      item->ItemTranform = nullptr;
      Target = &item->gameObject();
      // Turned again because Target may have just changed; followTarget() runs after the loop for
      // the same reason.
      turnPlayerMarker();
    }
  }
  followTarget();
}

void MiniMap1::zoomChanged() {
  if (TargetImage) TargetImage->gameObject().setActive(!isZoom);
}

void MiniMap1::findAllTargets() {
  static const char* const kNames[] = {"Home Gas Station", "City Gas Station", "Shop"};
  // Element 0 is skipped, so names are offset by one: element 1 takes kNames[0]. The bound of 4
  // keeps the index inside kNames.
  for (std::size_t i = 1; i < ExtraTransforms.size() && i < 4; ++i)
    if (ExtraTransforms[i]) AllTargets[kNames[i - 1]] = ExtraTransforms[i];
}

}  // namespace fm
