#include "minimap/umMiniMap.h"

#include "minimap/MiniMapItem.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

void umMiniMap::awake() {
  instance = this;
}

void umMiniMap::lateUpdate() {
  if (!Target) return;
  const float iconSize =
      engine().settings().getInt(SettingsKeys::Mode) == SettingsKeys::kCityMode ? kCityIconSize : kIconSize;
  RectTransform* marker = TargetImage ? TargetImage->gameObject().getComponent<RectTransform>() : nullptr;
  for (const Handle<MiniMapItem>& handle : AllItems) {
    MiniMapItem* item = handle.get();
    if (!item || item->gameObject().destroyed()) continue;
    if (!item->isPlayer) {
      if (!item->ItemTranform) {
        createIcon(*item);
      } else {
        showIcon(*item, *item->ItemTranform, iconSize, true);
      }
    } else if (isZoom) {
      // On the large map the player marker moves over the map like any icon.
      if (marker) {
        item->ItemTranform = marker;
        showIcon(*item, *marker, iconSize, true);
      }
    } else {
      if (item->ItemTranform && item->ItemTranform != marker) engine().destroy(&item->ItemTranform->gameObject());
      item->ItemTranform = nullptr;
      Target = &item->gameObject();
      if (marker) marker->setAnchoredPosition({0, 0});
    }
    if (item->isPlayer) turnPlayerMarker();
  }
  // The objective: an objective flag whose object is not found leaves the last one in place.
  const char* tag = constants::pickinstantiated ? "person1" : constants::dropinstantiated ? "droppoint" : nullptr;
  if (tag)
    if (GameObject* objective = engine().findWithTag(tag); objective && !objective->destroyed()) Target2 = objective;
  objectiveMarker(kMarkerSize);
  // The markers over the icons: the player's over the passengers riding with it.
  if (TargetImage) TargetImage->transform().setAsLastSibling();
  if (DirectionImage) DirectionImage->transform().setAsLastSibling();
  followTarget();
}

void umMiniMap::SetTarget(const std::string& targetName) {
  GameObject* place = knownPlace(targetName);
  if (!place) return;
  Target2 = place;
  if (DetailText) DetailText->setText(namedPlace(targetName)->text);
}

void umMiniMap::describe(FieldList& fields) const {
  MiniMapBase::describe(fields);
  fields.add("DetailText", DetailText);
}

}  // namespace fm
