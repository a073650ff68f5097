#include "passengers/deathcheck.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"
#include "platform/walker/PedestrianWalker.h"

namespace fm {

void deathcheck::walking(bool on) {
  // A struck pedestrian lies where it fell until it is removed: trigger events still reach this
  // component while the mission controller has it switched off, and must not walk the body on.
  if (Animator* a = anim.get(); a && a->getBool("death")) return;
  if (PedestrianWalker* walker = getComponent<PedestrianWalker>())
    walker->setEnabled(on);
  else
    engine().log().warning("PEDESTRIAN: deathcheck on '" + gameObject().name() + "' has no walker to switch");
  if (Animator* a = anim.get()) {
    a->setBool(on ? "idle" : "walk", false);
    a->setBool(on ? "walk" : "idle", true);
  }
}

void deathcheck::onTriggerEnter(Collider& other) {
  if (other.gameObject().compareTag("Player")) walking(false);
}

void deathcheck::onTriggerExit(Collider& other) {
  if (other.gameObject().compareTag("Player")) walking(true);
}

void deathcheck::describe(FieldList& fields) const {
  fields.add("anim", anim);
  fields.add("enabled", enabled());
}

}  // namespace fm
