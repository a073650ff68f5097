/*
 * Runs the companion's half of a pickup: boarding along spline2 and, when the city pickup or
 * offroad level has a companion number, creating the drop point. update() starts splinemove on
 * each frame that constants::pickupreached holds, and splinemove clears the flag after its wait,
 * which ends the restarts. On other pickups splinemove leaves the flag to the first passenger.
 */
#include "passengers/changeanimationsother.h"

#include <string>

#include "missions/GameManager.h"
#include "missions/spawner.h"
#include "passengers/PassengerLinks.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"
#include "state/constants.h"

namespace fm {

namespace {

constexpr const char* kWho = "changeanimationsother";

}  // namespace

changeanimationsother::changeanimationsother()
    : Passenger({.who = kWho, .onSeat2 = true, .walkWait = 0.5, .sitWait = 3.0}) {}

void changeanimationsother::awake() {
  instance = this;
}

void changeanimationsother::update() {
  Passenger::update();
  Engine& e = engine();
  if (constants::pickupreached) {
    // In offroad mode the first passenger alone aligns the vehicle.
    if (PassengerLinks::cityMode(e))
      if (spawner* city = PassengerLinks::cityDirector(e, kWho)) city->Rotateplayerpickup();
    startSequence("splinemove");
  }
}

// Started once per frame while constants::pickupreached holds, so about 0.3 s worth of these wait
// at once; each later one still restarts the walk when it resumes, and `once` keeps them from
// creating a second drop point.
Sequence changeanimationsother::splinemove() {
  Engine& e = engine();
  PassengerLinks::knownMode(e, modeWarned_, kWho);
  if (PassengerLinks::cityMode(e)) {
    const std::optional<int> pickup = PassengerLinks::cityRandpickup(e, kWho);
    if (pickup) e.log().debug("spawner.instance.randpickup" + std::to_string(*pickup));
    if (pickup && PassengerLinks::companionNumber(*pickup)) {
      e.log().debug("spawner.instance.randpickup" + std::to_string(*pickup));
      co_await waitSeconds(0.3);
      PassengerLinks::walkBoardingPath(e, spline2.get(), player.get(), kWho);
      // At 60 frames per second about 18 runs can be waiting together. The first to resume clears
      // the flag and creates the drop point; the rest find `once` false and only repeat the walk.
      if (once) {
        constants::pickupreached = false;
        if (spawner* city = PassengerLinks::cityDirector(e, kWho)) city->Dropoint();
        once = false;
      }
    }
  } else if (PassengerLinks::offroadMode(e) && PassengerLinks::companionNumber(constants::currentlevel)) {
    co_await waitSeconds(0.3);
    PassengerLinks::walkBoardingPath(e, spline2.get(), player.get(), kWho);
    if (once) {
      constants::pickupreached = false;
      if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) director->InstantiateDropPoint();
      once = false;
    }
  }
  e.log().debug("splinemove");
}

Sequence changeanimationsother::drop() {
  Engine& e = engine();
  // With both drops started together, this passenger steps off 0.4 s after the first one, whose
  // own waits add up to 0.3 s.
  co_await waitSeconds(0.7);
  stepOff();
  co_await waitSeconds(2.9);
  // Removal goes by tag, so the object found with "pickup2" is destroyed, whichever component runs
  // this.
  if (GameObject* passenger = e.findWithTag("pickup2")) e.destroy(passenger);
}

void changeanimationsother::registerNames(NameTable& names) {
  Passenger::registerNames(names);
  names.sequence("splinemove", [this] { return splinemove(); });
  names.sequence("drop", [this] { return drop(); });
}

}  // namespace fm
