/*
 * Takes the first passenger through boarding and leaving with named sequences that run alongside
 * those of the base class. While constants::pickupreached holds, update() asks the current mode's
 * director to align the vehicle and starts splinemove, which walks the boarding path and, on a
 * single pickup, clears the flag and requests the drop point. drop() later plays the exit on fixed
 * waits and reports its end through constants::getlocations and constants::droppoint. City mode
 * works through spawner, offroad mode through GameManager, and a director that is absent is
 * skipped.
 */
#include "passengers/changeanimations.h"

#include <string>

#include "missions/GameManager.h"
#include "missions/spawner.h"
#include "passengers/PassengerLinks.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {

namespace {

constexpr const char* kWho = "changeanimations";
// Chase camera yaw follow rates (per second) while the passenger steps off and afterwards.
constexpr float kLeavingDamping = 14;
constexpr float kAfterLeavingDamping = 1;

}  // namespace

changeanimations::changeanimations()
    : Passenger({.who = kWho, .onSeat2 = false, .walkWait = 0.1, .sitWait = 3.2}) {}

void changeanimations::awake() {
  instance = this;
}

void changeanimations::update() {
  Passenger::update();
  Engine& e = engine();
  if (constants::pickupreached) {
    // A city without its director gets no alignment and does not fall through to the offroad one,
    // yet the walk below still starts.
    if (PassengerLinks::cityMode(e)) {
      if (spawner* city = PassengerLinks::cityDirector(e, kWho)) city->Rotateplayerpickup();
    } else if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) {
      director->Rotateplayerpickup();
    }
    // Once per frame while the flag holds: on a companion pickup the companion clears it 0.3 s
    // later, and each of these restarts this passenger's walk from the first waypoint until then.
    startSequence("splinemove");
  }
}

Sequence changeanimations::splinemove() {
  Engine& e = engine();
  PassengerLinks::knownMode(e, modeWarned_, kWho);
  PassengerLinks::walkBoardingPath(e, spline1.get(), player.get(), kWho);
  if (PassengerLinks::cityMode(e)) {
    const std::optional<int> pickup = PassengerLinks::cityRandpickup(e, kWho);
    if (pickup && PassengerLinks::companionNumber(*pickup)) {
      co_await waitSeconds(0.3);
      PassengerLinks::walkBoardingPath(e, spline2.get(), player.get(), kWho);
    }
  }
  if (PassengerLinks::cityMode(e)) {
    // Without a city director the pickup counts as single, so the flag still clears and the
    // passengers board; only the drop point is missing (and warned about).
    const std::optional<int> pickup = PassengerLinks::cityRandpickup(e, kWho);
    if (pickup) e.log().debug("spawner.instance.randpickup" + std::to_string(*pickup));
    // Pickup 2 is single, so this run clears the flag and creates the drop point. Pickup 3 skips
    // the block and leaves both to the companion. The index is read again above because the 0.3 s
    // wait may lie between the two reads.
    if (!(pickup && PassengerLinks::companionNumber(*pickup)) && once) {
      if (pickup) e.log().debug("spawner.instance.randpickup0000" + std::to_string(*pickup));
      constants::pickupreached = false;
      if (spawner* city = PassengerLinks::cityDirector(e, kWho)) city->Dropoint();
      once = false;
    }
  }
  // Level 4 passes this test; level 5 does not, because there the companion creates the drop
  // point.
  if (PassengerLinks::offroadMode(e) && !PassengerLinks::companionNumber(constants::currentlevel) && once) {
    constants::pickupreached = false;
    if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) director->InstantiateDropPoint();
    once = false;
  }
}

Sequence changeanimations::drop() {
  Engine& e = engine();
  co_await waitSeconds(0.1);
  if (PassengerLinks::cityMode(e)) {
    if (spawner* city = PassengerLinks::cityDirector(e, kWho)) city->Enablepickupimage();
  } else if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) {
    director->Enablepickupimage();
  }
  if (SmooothFollow* camera = smooth.get())
    camera->rotationDamping = kLeavingDamping;
  else
    e.log().warning(std::string("PASSENGER: ") + kWho + ": smooth is not set to the scene's chase camera");
  // The indicator shows for just these 0.2 s, and the quicker damping is already in force when
  // stepOff() runs.
  co_await waitSeconds(0.2);
  if (PassengerLinks::cityMode(e)) {
    if (spawner* city = PassengerLinks::cityDirector(e, kWho)) city->Disablepickupimage();
  } else if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) {
    director->Disablepickupimage();
  }
  stepOff();
  co_await waitSeconds(2.5);
  if (SmooothFollow* camera = smooth.get()) camera->rotationDamping = kAfterLeavingDamping;
  // The passenger is looked up by tag, not taken from this object, and the two flags below are set
  // whether or not one was found.
  if (GameObject* passenger = e.findWithTag("person1")) e.destroy(passenger);
  constants::getlocations = false;
  constants::droppoint = true;
}

Sequence changeanimations::walk2() {
  co_await waitSeconds(0.3);
  // On an object with any other tag the sequence ends after its wait. "sit" is not registered
  // below, so it has to come from Passenger::registerNames.
  if (gameObject().compareTag("pickup2")) {
    setAnim("walk", true);
    startSequence("sit");
  }
}

void changeanimations::registerNames(NameTable& names) {
  Passenger::registerNames(names);
  names.sequence("splinemove", [this] { return splinemove(); });
  names.sequence("drop", [this] { return drop(); });
  names.sequence("walk2", [this] { return walk2(); });
}

}  // namespace fm
