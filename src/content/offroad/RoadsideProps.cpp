#include "content/offroad/RoadsideProps.h"

#include <string>

#include "content/meshes/ModelBuilder.h"
#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadTerrain.h"
#include "passengers/MatTrigger.h"
#include "passengers/activateobject.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace fm::RoadsideProps {

namespace {

constexpr float kCrate = 0.7f;       // edge, metres
constexpr float kCrateMass = 12;     // kg: light enough to fly off a rickshaw's nose
constexpr float kBesideDrop = 6.5f;  // metres from the drop point, clear of its 7 m zone
constexpr int kCratesPerRow = 3;
constexpr float kFrontOfRow = 0.9f;  // metres from the row's centre line toward the drop zone

}  // namespace

void build(Engine& e) {
  GameObject* props = e.createObject("roadsideprops");
  const MaterialPtr wood = makeMaterial({0.62f, 0.45f, 0.26f, 1}, nullptr, "crate");
  int n = 0;
  for (const OffroadLayout::Level& level : OffroadLayout::kLevels) {
    const glm::vec2 along = glm::normalize(level.drop - level.pickup);
    const glm::vec2 side{along.y, -along.x};
    // The row's own origin is the spot just in front of it, on the drop zone's side.
    GameObject* row = e.createObject("crates" + std::to_string(n++), props);
    const glm::vec2 front = level.drop + side * (kBesideDrop - kFrontOfRow);
    row->transform().setPosition({front.x, OffroadTerrain::heightAt(front.x, front.y), front.y});
    for (int k = 0; k < kCratesPerRow; ++k) {
      const glm::vec2 p = level.drop + side * kBesideDrop + along * ((k - 1) * (kCrate + 0.1f));
      GameObject* crate = e.createObject("crate", row);
      crate->setTag("material");
      crate->transform().setPosition({p.x, OffroadTerrain::heightAt(p.x, p.y) + kCrate / 2, p.y});
      crate->transform().setEulerAngles({0, OffroadLayout::yawFromTo(level.pickup, level.drop), 0});
      ModelBuilder(e, crate).box("crate", wood, {0, 0, 0}, glm::vec3(kCrate));
      crate->addComponent<BoxCollider>()->setSize(glm::vec3(kCrate));
      auto* trigger = crate->addComponent<MatTrigger>();
      Handle<GameObject> self(crate);
      trigger->onTrigger.addListener([self] {
        if (GameObject* c = self.get()) c->addComponent<Rigidbody>()->setMass(kCrateMass);
      });
    }
  }
  props->setActive(false);
  e.createObject("Environment")->addComponent<activateobject>()->enviornment = props;
}

}  // namespace fm::RoadsideProps
