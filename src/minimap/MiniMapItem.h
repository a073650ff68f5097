// Something the overhead map shows: when it starts it registers with the map created last
// (umMiniMap::instance), which gives it an icon from its PrefabIndex. The player's vehicle carries
// the one item with isPlayer set; the map shows it with the player marker instead of an icon.
// Destroying an item (a passenger who has left) takes its icon with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class RectTransform;

class MiniMapItem : public Component {
 public:
  // --- fields, in the game's declaration order ---
  Handle<GameObject> Traget;           // whose position and heading the icon shows; own object when unset
  int PrefabIndex = 0;                 // the icon template
  bool isPlayer = false;               // the player's vehicle
  Handle<RectTransform> ItemTranform;  // the icon, made by the map

  bool badIndexReported = false;       // the map has said this item's PrefabIndex is unusable

  void start() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;
};

}  // namespace fm
