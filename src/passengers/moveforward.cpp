/*
 * Moves its object a little each frame and, on the object tagged "Player", also runs the street
 * around it. There start() picks a texture and launches instantiatecars, which repeatedly creates
 * a car and two pedestrians, waits, and clears them through destroy(). The created objects get
 * this same component under another tag, so for them only the movement in update() applies.
 * Trigger hits on the street vehicle shift the road segments, independently of that cycle.
 */
#include "passengers/moveforward.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// One of the first four entries of a list is drawn each time.
constexpr int kChoices = 4;
constexpr float kPedestrianSpeed = 0.3f;
constexpr glm::vec3 kStreetScale{0.1f, 0.1f, 0.1f};

// Gives `renderer` its own copy of its material wearing `texture`, so that objects made from one
// template can wear different textures.
void wear(MeshRenderer& renderer, const TexturePtr& texture) {
  // Setting the texture on the shared material would repaint every object that uses it, so the
  // copy is changed and then assigned.
  auto copy = std::make_shared<Material>(*renderer.material());
  copy->mainTexture = texture;
  renderer.setMaterial(copy);
}

}  // namespace

void moveforward::registerNames(NameTable& names) {
  names.sequence("instantiatecars", [this] { return instantiatecars(); });
}

void moveforward::describe(FieldList& fields) const {
  fields.add("speed", speed);
  fields.add("part1", part1);
  fields.add("part2", part2);
  fields.add("distance", distance);
  fields.add("pos", pos);
  fields.add("personpos", personpos);
  fields.add("rand", rand);
  fields.add("person", person);
  fields.add("car", car);
}

bool moveforward::isStreetVehicle() const { return gameObject().compareTag("Player"); }

void moveforward::start() {
  // A speed set beforehand survives, so pedestrians keep 0.3, while created cars arrive with the
  // default 0 and get 1.
  if (speed == 0) speed = 1;
  if (!isStreetVehicle()) return;
  rand = engine().random().range(0, kChoices);
  // The paintwork: the renderer on this object, or that of a model hung below it.
  MeshRenderer* renderer = getComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject().getComponentInChildren<MeshRenderer>(true);
  // The draw can exceed a short list: with three textures a draw of 3 fails the size test and ends
  // in the warning.
  if (renderer && static_cast<std::size_t>(rand) < rickshawtexture.size() && rickshawtexture[rand])
    wear(*renderer, rickshawtexture[rand]);
  else
    engine().log().warning("STREET: moveforward: the street vehicle cannot wear texture " + std::to_string(rand) +
                           " (no mesh renderer on it, or no such texture)");
  startSequence("instantiatecars");
}

void moveforward::update() {
  const glm::vec3 axis = isStreetVehicle() ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  // Scaling by the frame time makes the distance independent of frame rate: in one 8 s cycle a car
  // covers 8 units and a pedestrian 2.4.
  transform().translate(axis * speed * time().deltaTime());
}

void moveforward::onTriggerEnter(Collider& other) {
  if (!isStreetVehicle()) return;
  if (other.gameObject().compareTag("part1")) {
    engine().log().debug("entered");
    // The segment just entered stays put and the other one is moved, so the road under the vehicle
    // does not shift.
    moveAhead(part2);
  } else if (other.gameObject().compareTag("part2")) {
    engine().log().debug("entered");
    moveAhead(part1);
  }
}

void moveforward::moveAhead(const Handle<GameObject>& segment) {
  GameObject* s = segment.get();
  if (!s) return;
  // The shift is relative: with `distance` 100, a segment at z = -20 goes to z = -120.
  s->transform().setPosition(s->transform().position() - glm::vec3(0, 0, distance));
}

void moveforward::destroy() {
  // Everything in the scene with these tags goes, including objects this component did not create.
  for (const char* tag : {"Grass", "Street"})
    for (GameObject* o : engine().findAllWithTag(tag))
      if (!o->destroyed()) engine().destroy(o);
}

Sequence moveforward::instantiatecars() {
  for (int i = 0; i < kCycles; ++i) {
    GameObject* at = pos.get();
    // `rand` is drawn before the checks, so each cycle makes three draws even when a template or
    // spawn point is missing.
    rand = engine().random().range(0, kChoices);
    GameObject* newCar = nullptr;
    if (at && static_cast<std::size_t>(rand) < cars.size() && cars[rand])
      newCar = engine().instantiate(cars[rand], at->transform().position(), at->transform().rotation());
    else
      engine().log().warning("STREET: moveforward: cannot create car " + std::to_string(rand) +
                             " (no such template, or no spawn point `pos`)");
    // A failed creation leaves `car` null instead of pointing at the previous cycle's car.
    car = newCar;

    for (std::size_t k = 0; k < 2; ++k) {
      rand = engine().random().range(0, kChoices);
      GameObject* spot = k < personpos.size() ? personpos[k].get() : nullptr;
      if (!spot || !pedestrian) {
        engine().log().warning("STREET: moveforward: cannot create pedestrian " + std::to_string(k) +
                               " (no template, or no spawn point)");
        continue;
      }
      GameObject* walker = engine().instantiate(pedestrian, spot->transform().position(), spot->transform().rotation());
      person = walker;
      GameObject* body = walker->child(0);
      MeshRenderer* renderer = body ? body->getComponentInChildren<MeshRenderer>(true) : nullptr;
      // Without a renderer under child 0, or without a matching texture, the pedestrian silently
      // keeps the template's look.
      if (renderer && static_cast<std::size_t>(rand) < pesdestrianmaterial.size() && pesdestrianmaterial[rand])
        wear(*renderer, pesdestrianmaterial[rand]);
      // This tag is how destroy() finds the pedestrian at the end of the cycle.
      walker->setTag("Street");
      walker->addComponent<moveforward>()->speed = kPedestrianSpeed;
      walker->transform().setLocalScale(kStreetScale);
      if (Animator* animator = walker->getComponent<Animator>()) animator->setRuntimeAnimatorController(anim);
    }

    if (newCar) {
      newCar->transform().setLocalScale(kStreetScale);
      newCar->addComponent<moveforward>();
      newCar->setTag("Grass");
    }

    // Clearing follows the wait with no pause before the next round, so new objects replace the
    // old ones at 8 s, 16 s and so on.
    co_await waitSeconds(kCycleSeconds);
    destroy();
  }
}

}  // namespace fm
