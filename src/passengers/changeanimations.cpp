#include "passengers/changeanimations.h"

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

constexpr const char* kWho = "changeanimations";
// The seated pose the animator's "sit" asks for: leaning back, 361 degrees of yaw as the game sets it.
const glm::vec3 kSittingEuler{-19, 361, 0.03f};
// Standing beside the vehicle, facing along its -x.
const glm::vec3 kAlightingEuler{0, -90, 0};
// Chase camera yaw follow rates (per second) while the passenger steps off and afterwards.
constexpr float kLeavingDamping = 14;
constexpr float kAfterLeavingDamping = 1;

}  // namespace

void changeanimations::awake() {
  instance = this;
}

void changeanimations::start() {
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

void changeanimations::update() {
  Engine& e = engine();
  Animator* animator = anim.get();
  if (animator && animator->getBool("sit")) transform().setLocalEulerAngles(kSittingEuler);
  if (sit1) {
    if (GameObject* seat = pos1.get()) {
      transform().setLocalPosition(seat->transform().localPosition());
      if (!PassengerLinks::cityMode(e)) transform().setLocalEulerAngles(seat->transform().localEulerAngles());
    }
  }
  if (constants::pickupreached) {
    if (PassengerLinks::cityMode(e)) {
      PassengerLinks::callCityDirector(e, "Rotateplayerpickup", kWho);
    } else if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) {
      director->Rotateplayerpickup();
    }
    // Once per frame while the flag holds: on a companion pickup the companion clears it 0.3 s
    // later, and each of these restarts this passenger's walk from the first waypoint until then.
    startSequence("splinemove");
  }
}

void changeanimations::dropoint() {
  startSequence("drop");
}

void changeanimations::setAnim(const char* parameter, bool value) {
  if (Animator* animator = anim.get()) animator->setBool(parameter, value);
}

void changeanimations::seat() {
  setAnim("walk", false);
  setAnim("movesit", false);
  setAnim("sit", true);
  sit1 = true;
  constants::droppoint = true;
}

Sequence changeanimations::walk() {
  co_await waitSeconds(0.1);
  setAnim("walk", true);
  startSequence("sit");
}

Sequence changeanimations::sit() {
  co_await waitSeconds(3.2);
  if (GameObject* vehicle = player.get())
    transform().setParent(&vehicle->transform(), true);
  else
    engine().log().warning(std::string("PASSENGER: ") + kWho +
                           ": no vehicle to sit in; seated where it stands");
  seat();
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
    if (pickup) e.log().error("spawner.instance.randpickup" + std::to_string(*pickup));
    if (!(pickup && PassengerLinks::companionNumber(*pickup)) && once) {
      if (pickup) e.log().error("spawner.instance.randpickup0000" + std::to_string(*pickup));
      constants::pickupreached = false;
      PassengerLinks::callCityDirector(e, "Dropoint", kWho);
      once = false;
    }
  }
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
    PassengerLinks::callCityDirector(e, "Enablepickupimage", kWho);
  } else if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) {
    director->Enablepickupimage();
  }
  if (SmooothFollow* camera = smooth.get())
    camera->rotationDamping = kLeavingDamping;
  else
    e.log().warning(std::string("PASSENGER: ") + kWho + ": smooth is not set to the scene's chase camera");
  co_await waitSeconds(0.2);
  const bool city = PassengerLinks::cityMode(e);
  if (city) {
    PassengerLinks::callCityDirector(e, "Disablepickupimage", kWho);
  } else if (GameManager* director = PassengerLinks::offroadDirector(e, kWho)) {
    director->Disablepickupimage();
  }
  sit1 = false;
  const int spot = city ? PassengerLinks::kCityAlightingChild : PassengerLinks::kOffroadAlightingChild;
  if (GameObject* alighting = PassengerLinks::vehicleChild(e, player.get(), spot, kWho))
    transform().setLocalPosition(alighting->transform().localPosition());
  transform().setLocalEulerAngles(kAlightingEuler);
  setAnim("movesit", false);
  setAnim("sit", false);
  setAnim("walk", true);
  co_await waitSeconds(2.5);
  if (SmooothFollow* camera = smooth.get()) camera->rotationDamping = kAfterLeavingDamping;
  if (GameObject* passenger = e.findWithTag("person1")) e.destroy(passenger);
  constants::getlocations = false;
  constants::droppoint = true;
}

Sequence changeanimations::walk2() {
  co_await waitSeconds(0.3);
  if (gameObject().compareTag("pickup2")) {
    setAnim("walk", true);
    startSequence("sit");
  }
}

Sequence changeanimations::stopandsit() {
  co_await waitSeconds(0.7);
  seat();
}

void changeanimations::registerNames(NameTable& names) {
  names.sequence("walk", [this] { return walk(); });
  names.sequence("sit", [this] { return sit(); });
  names.sequence("splinemove", [this] { return splinemove(); });
  names.sequence("drop", [this] { return drop(); });
  names.sequence("walk2", [this] { return walk2(); });
  names.sequence("stopandsit", [this] { return stopandsit(); });
  names.method("dropoint", [this] { dropoint(); });
}

void changeanimations::describe(FieldList& fields) const {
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
