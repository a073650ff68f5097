/*
 * Builds one tagged root object with a trigger box, a minimap icon and two markers, so that both
 * scenes share the structure and vary it only through DropPointLook.
 */
#include "content/zones/DropPoint.h"

#include <utility>

#include "content/meshes/ModelBuilder.h"
#include "content/minimap/MiniMapContent.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"

namespace fm {

namespace {

MaterialPtr unlit(glm::vec4 colour, const char* name) {
  MaterialPtr m = makeMaterial(colour, nullptr, name);
  m->unlit = true;
  return m;
}

}  // namespace

GameObject* buildDropPoint(Engine& e, const DropPointLook& look) {
  GameObject* root = e.createObject("droppoint");
  root->setTag("droppoint");
  auto* box = root->addComponent<BoxCollider>();
  box->setTrigger(true);
  box->setSize(look.zoneSize);
  // Puts the box's floor half a metre below the root whatever its height: a height of 4 gives a
  // centre at 1.5 and a span from -0.5 to 3.5.
  box->setCenter({0, look.zoneSize.y / 2 - 0.5f, 0});
  MiniMapContent::addItem(*root, MiniMapContent::kDropZoneIcon);
  const glm::vec3 pad{look.zoneSize.x - look.padInset, look.padHeight, look.zoneSize.z - look.padInset};
  for (auto [name, colour] : {std::pair{"offroadmarker", glm::vec4(1.0f, 0.78f, 0.15f, 0.55f)},
                              std::pair{"citymarker", glm::vec4(0.25f, 0.6f, 1.0f, 0.55f)}}) {
    GameObject* marker = e.createObject(name, root);
    ModelBuilder model(e, marker);
    model.cylinder("pad", unlit(colour, name), {0, 0.05f, 0}, pad);
    // Only the alpha is scaled: 0.55 with the default beamAlpha of 0.6 gives 0.33. A column 12
    // high centred at 6 starts at the root's own height.
    model.cylinder("beam", unlit(colour * glm::vec4(1, 1, 1, look.beamAlpha), name), {0, 6, 0},
                   {0.6f, 12, 0.6f});
  }
  return root;
}

}  // namespace fm
