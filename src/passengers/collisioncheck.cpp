/*
 * Trigger stay events pause the path mover found on the same object and the exit resumes it, with
 * a shared flag in constants written alongside.
 */
#include "passengers/collisioncheck.h"

#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"
#include "state/constants.h"

namespace fm {

void collisioncheck::start() {
  player = engine().findWithTag("Player");
}

void collisioncheck::onTriggerStay(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (PathMover* mover = getComponent<PathMover>()) {
    mover->pause(0);
  } else if (!warned_) {
    engine().log().warning("TRAFFIC: collisioncheck on '" + gameObject().name() +
                           "' has no path mover on its object to hold");
    warned_ = true;
  }
  // Set even when no mover was found, so the flag follows the player's presence and not a
  // successful pause.
  constants::splinestop = true;
}

void collisioncheck::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (PathMover* mover = getComponent<PathMover>()) mover->resume();
  constants::splinestop = false;
}

void collisioncheck::describe(FieldList& fields) const {
  fields.add("player", player);
}

}  // namespace fm
