#include "minimap/MiniMapItem.h"

#include "minimap/umMiniMap.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fm {

void MiniMapItem::start() {
  if (!Traget) Traget = &gameObject();
  umMiniMap* map = umMiniMap::instance.get();
  if (!map) {
    engine().log().warning("MINIMAP: \"" + gameObject().name() + "\" has no map to show it");
    return;
  }
  map->AllItems.push_back(this);
}

void MiniMapItem::onDestroy() {
  // The icon lives under the map area, not under this object: it goes with the item, except the
  // player marker, which belongs to the map.
  umMiniMap* map = umMiniMap::instance.get();
  RectTransform* icon = ItemTranform.get();
  if (!icon) return;
  if (map && map->TargetImage && &map->TargetImage->gameObject() == &icon->gameObject()) return;
  engine().destroy(&icon->gameObject());
}

void MiniMapItem::describe(FieldList& fields) const {
  fields.add("Traget", Traget);
  fields.add("PrefabIndex", PrefabIndex);
  fields.add("isPlayer", isPlayer);
  fields.add("ItemTranform", ItemTranform);
}

}  // namespace fm
