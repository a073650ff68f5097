/*
 * Carries a passenger through the steps that do not depend on the game class: walk() waits and
 * starts sit(), which attaches the passenger to the vehicle and seats it, and stepOff() undoes the
 * seating. The sit1 flag links these steps to update(), which copies the seat's local position
 * every frame while it is set. That copy only lands on the seat when passenger and seat share the
 * vehicle as parent, so sit() attaches before it seats.
 */
#include "passengers/Passenger.h"

#include <string>

#include "passengers/PassengerLinks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {

namespace {

// The seated pose the animator's "sit" asks for: leaning back, 361 degrees of yaw as the game sets it.
const glm::vec3 kSittingEuler{-19, 361, 0.03f};
// Standing beside the vehicle, facing along its -x.
const glm::vec3 kAlightingEuler{0, -90, 0};

}  // namespace

void Passenger::start() {
  Engine& e = engine();
  player = e.findWithTag("Player");
  GameObject* vehicle = player.get();
  // Looked up once here; a missing seat leaves a null handle, and update() then skips the pin.
  pos1 = PassengerLinks::vehicleChild(e, vehicle, PassengerLinks::kSeat1Child, who());
  pos2 = PassengerLinks::vehicleChild(e, vehicle, PassengerLinks::kSeat2Child, who());
  anim = getComponent<Animator>();
  if (!anim)
    e.log().warning(std::string("PASSENGER: ") + who() + ": no Animator on '" + gameObject().name() + "'");
  sit1 = false;
  sit2 = false;
  // Allows this passenger one drop point; the game class clears it after asking for one.
  once = true;
}

void Passenger::update() {
  Animator* animator = anim.get();
  if (animator && animator->getBool("sit")) transform().setLocalEulerAngles(kSittingEuler);
  if (sit1) {
    if (GameObject* seat = (role_.onSeat2 ? pos2 : pos1).get()) {
      transform().setLocalPosition(seat->transform().localPosition());
      // In city mode the fixed sitting angles above stay; in other modes the seat's own angles
      // replace them.
      if (!PassengerLinks::cityMode(engine()))
        transform().setLocalEulerAngles(seat->transform().localEulerAngles());
    }
  }
}

void Passenger::dropoint() {
  startSequence("drop");
}

void Passenger::setAnim(const char* parameter, bool value) {
  if (Animator* animator = anim.get()) animator->setBool(parameter, value);
}

void Passenger::seat() {
  setAnim("walk", false);
  setAnim("movesit", false);
  setAnim("sit", true);
  sit1 = true;
  // Set only after sit1, so the passenger is already pinned when the vehicle is allowed to go.
  constants::droppoint = true;
}

void Passenger::stepOff() {
  Engine& e = engine();
  // Must be cleared, or the next update() would pull the passenger back onto its seat.
  sit1 = false;
  // Child 4 in city mode, child 3 in any other mode, an unknown one included.
  const int spot = PassengerLinks::cityMode(e) ? PassengerLinks::kCityAlightingChild
                                               : PassengerLinks::kOffroadAlightingChild;
  if (GameObject* alighting = PassengerLinks::vehicleChild(e, player.get(), spot, who()))
    transform().setLocalPosition(alighting->transform().localPosition());
  transform().setLocalEulerAngles(kAlightingEuler);
  setAnim("movesit", false);
  // While "sit" is on, update() rewrites the sitting angles every frame and would undo the
  // alighting angles set above.
  setAnim("sit", false);
  setAnim("walk", true);
}

Sequence Passenger::walk() {
  co_await waitSeconds(role_.walkWait);
  setAnim("walk", true);
  // The two waits add up: 0.1 + 3.2 = 3.3 s until the first passenger is seated, 0.5 + 3.0 = 3.5 s
  // for the companion.
  startSequence("sit");
}

Sequence Passenger::sit() {
  co_await waitSeconds(role_.sitWait);
  if (GameObject* vehicle = player.get())
    transform().setParent(&vehicle->transform(), true);
  else
    engine().log().warning(std::string("PASSENGER: ") + who() +
                           ": no vehicle to sit in; seated where it stands");
  seat();
}

Sequence Passenger::stopandsit() {
  co_await waitSeconds(0.7);
  seat();
}

void Passenger::registerNames(NameTable& names) {
  names.sequence("walk", [this] { return walk(); });
  names.sequence("sit", [this] { return sit(); });
  names.sequence("stopandsit", [this] { return stopandsit(); });
  names.method("dropoint", [this] { dropoint(); });
}

void Passenger::describe(FieldList& fields) const {
  fields.add("sit1", sit1);
  fields.add("sit2", sit2);
  fields.add("pos1", pos1);
  fields.add("pos2", pos2);
  fields.add("spline1", spline1);
  fields.add("spline2", spline2);
  fields.add("player", player);
  fields.add("anim", anim);
  fields.add("smooth", smooth);
  fields.add("once", once);
}

}  // namespace fm
