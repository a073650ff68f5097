#include "passengers/changeanimationsother.h"

#include <string>

#include "missions/GameManager.h"
#include "passengers/PassengerLinks.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {

namespace {

constexpr const char* kWho = "changeanimationsother";
const glm::vec3 kSittingEuler{-19, 361, 0.03f};
const glm::vec3 kAlightingEuler{0, -90, 0};

}  // namespace

void changeanimationsother::awake() {
  instance = this;
}

void changeanimationsother::start() {
  Engine& e = engine();
  player = e.findWithTag("Player");
  GameObject* vehicle = player.get();
  pos1 = PassengerLinks::vehicleChild(e, vehicle, PassengerLinks::kSeat1Child, kWho);
  pos2 = PassengerLinks::vehicleChild(e, vehicle, PassengerLinks::kSeat2Child, kWho);
  anim = getComponent<Animator>();
  if (!anim)
    e.log().warning(std::string("PASSENGER: ") + kWho + ": no Animator on '" + gameObject().name() + "'");
  sit1 = false;
  sit2 = false;
  once = true;
}

void changeanimationsother::update() {
  Engine& e = engine();
  Animator* animator = anim.get();
  if (animator && animator->getBool("sit")) transform().setLocalEulerAngles(kSittingEuler);
  if (sit1) {
    if (GameObject* seat = pos2.get()) {
      transform().setLocalPosition(seat->transform().localPosition());
      if (!PassengerLinks::cityMode(e)) transform().setLocalEulerAngles(seat->transform().localEulerAngles());
    }
  }
  if (constants::pickupreached) {
    // In offroad mode the first passenger alone aligns the vehicle.
    if (PassengerLinks::cityMode(e)) PassengerLinks::callCityDirector(e, "Rotateplayerpickup", kWho);
    startSequence("splinemove");
  }
}

void changeanimationsother::dropoint() {
  startSequence("drop");
}

void changeanimationsother::setAnim(const char* parameter, bool value) {
  if (Animator* animator = anim.get()) animator->setBool(parameter, value);
}

void changeanimationsother::seat() {
  setAnim("walk", false);
  setAnim("movesit", false);
  setAnim("sit", true);
  sit1 = true;
  constants::droppoint = true;
}

Sequence changeanimationsother::walk() {
  co_await waitSeconds(0.5);
  setAnim("walk", true);
  startSequence("sit");
}

Sequence changeanimationsother::sit() {
  co_await waitSeconds(3.0);
  if (GameObject* vehicle = player.get())
    transform().setParent(&vehicle->transform(), true);
  else
    engine().log().warning(std::string("PASSENGER: ") + kWho +
                           ": no vehicle to sit in; seated where it stands");
  seat();
}

// Started once per frame while constants::pickupreached holds, so about 0.3 s worth of these wait
// at once; each later one still restarts the walk when it resumes, and `once` keeps them from
// creating a second drop point.
Sequence changeanimationsother::splinemove() {
  Engine& e = engine();
  PassengerLinks::knownMode(e, modeWarned_, kWho);
  if (PassengerLinks::cityMode(e)) {
    const std::optional<int> pickup = PassengerLinks::cityRandpickup(e, kWho);
    if (pickup) e.log().error("spawner.instance.randpickup" + std::to_string(*pickup));
    if (pickup && PassengerLinks::companionNumber(*pickup)) {
      e.log().error("spawner.instance.randpickup" + std::to_string(*pickup));
      co_await waitSeconds(0.3);
      PassengerLinks::walkBoardingPath(e, spline2.get(), player.get(), kWho);
      if (once) {
        constants::pickupreached = false;
        PassengerLinks::callCityDirector(e, "Dropoint", kWho);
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
  e.log().info("splinemove");
}

Sequence changeanimationsother::drop() {
  Engine& e = engine();
  co_await waitSeconds(0.7);
  sit1 = false;
  const int spot = PassengerLinks::cityMode(e) ? PassengerLinks::kCityAlightingChild
                                               : PassengerLinks::kOffroadAlightingChild;
  if (GameObject* alighting = PassengerLinks::vehicleChild(e, player.get(), spot, kWho))
    transform().setLocalPosition(alighting->transform().localPosition());
  transform().setLocalEulerAngles(kAlightingEuler);
  setAnim("movesit", false);
  setAnim("sit", false);
  setAnim("walk", true);
  co_await waitSeconds(2.9);
  if (GameObject* passenger = e.findWithTag("pickup2")) e.destroy(passenger);
}

Sequence changeanimationsother::stopandsit() {
  co_await waitSeconds(0.7);
  seat();
}

void changeanimationsother::registerNames(NameTable& names) {
  names.sequence("walk", [this] { return walk(); });
  names.sequence("sit", [this] { return sit(); });
  names.sequence("splinemove", [this] { return splinemove(); });
  names.sequence("drop", [this] { return drop(); });
  names.sequence("stopandsit", [this] { return stopandsit(); });
  names.method("dropoint", [this] { dropoint(); });
}

void changeanimationsother::describe(FieldList& fields) const {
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
