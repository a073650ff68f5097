// A hand-built scene for the passenger tests: the vehicle tagged "Player" with its child layout
// (boarding path holder, two seats, two alighting spots), the pickup indicator image, the chase
// camera, and the director of the mode under test: the real offroad GameManager with ten pickup
// and drop points, or the city director with its own steps off, counting the calls it gets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "missions/GameManager.h"
#include "missions/spawner.h"
#include "passengers/changeanimations.h"
#include "passengers/changeanimationsother.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {
namespace passengertest {

// The real city director with its own steps switched off, counting the operations the passengers
// call on it through spawner::instance.
class CountingSpawner : public spawner {
 public:
  struct Calls {
    int Rotateplayerpickup = 0;
    int Dropoint = 0;
    int Enablepickupimage = 0;
    int Disablepickupimage = 0;
  } calls;
  void start() override {}
  void update() override {}
  void Rotateplayerpickup() override { ++calls.Rotateplayerpickup; }
  void Dropoint() override { ++calls.Dropoint; }
  void Enablepickupimage() override { ++calls.Enablepickupimage; }
  void Disablepickupimage() override { ++calls.Disablepickupimage; }
};

inline GameObject* tagged(Engine& e, const std::string& name, const char* tag, GameObject* parent = nullptr) {
  GameObject* o = e.createObject(name, parent);
  o->setTag(tag);
  return o;
}

inline bool sameRotation(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 0.99999f;
}

enum class Director { Offroad, City, None };

class PassengerScene {
 public:
  static constexpr double kFrame = 1.0 / 60;
  // Pickup point n faces yaw 40 + n; the vehicle is aligned to that minus 90.
  static float pickupYaw(int level) { return 40.0f + static_cast<float>(level); }

  PassengerScene() = default;
  PassengerScene(int level, int mode, Director director) { build(level, mode, director); }
  ~PassengerScene() { constants::resetToProgramStart(); }

  // Builds the scene for `level` in `mode` ("Mode" 1 city, 2 offroad) with the given director.
  void build(int level, int mode, Director director) {
    constants::resetToProgramStart();
    constants::currentlevel = level;
    engine.settings().setInt(SettingsKeys::Mode, mode);
    vehicle = tagged(engine, "qingchi", "Player");
    vehicle->transform().setPosition({10, 0, 20});
    GameObject* holder = engine.createObject("boarding", vehicle);
    path = engine.createObject("boardingpath", holder);
    engine.createObject("waypoint0", path)->transform().setLocalPosition({3, 0, 0});
    engine.createObject("waypoint1", path)->transform().setLocalPosition({3, 0, 100});
    seat1 = engine.createObject("seat1", vehicle);
    seat1->transform().setLocalPosition({0.3f, 0.9f, -0.4f});
    seat1->transform().setLocalEulerAngles({0, 180, 0});
    seat2 = engine.createObject("seat2", vehicle);
    seat2->transform().setLocalPosition({-0.3f, 0.9f, -0.9f});
    seat2->transform().setLocalEulerAngles({0, 175, 0});
    offroadSpot = engine.createObject("alight", vehicle);
    offroadSpot->transform().setLocalPosition({1.4f, 0, -0.6f});
    citySpot = engine.createObject("alightcity", vehicle);
    citySpot->transform().setLocalPosition({-1.4f, 0, -0.6f});
    image = tagged(engine, "pickupimage", "pickupimage")->addComponent<Image>();
    camera = engine.createObject("camera")->addComponent<SmooothFollow>();
    if (director == Director::Offroad) buildGameManager();
    if (director == Director::City) city = engine.createObject("spawner")->addComponent<CountingSpawner>();
  }

  void buildGameManager() {
    Engine::BuildScope scope(engine);
    gm = engine.createObject("GameManager")->addComponent<GameManager>();
    gm->player = vehicle;
    for (int n = 1; n <= 10; ++n) {
      GameObject* p = engine.createObject("pickup" + std::to_string(n));
      p->transform().setPosition({50.0f * n, 0, 30});
      p->transform().setLocalEulerAngles({0, pickupYaw(n), 0});
      gm->levelspickuppoint.push_back(p);
      GameObject* d = engine.createObject("drop" + std::to_string(n));
      d->transform().setPosition({50.0f * n, 0, -30});
      gm->levelsdroppoint.push_back(d);
    }
    for (int s = 0; s < 3; ++s) gm->playerlevelpos.push_back(engine.createObject("slot" + std::to_string(s)));
    gm->droppoint = Template("droppoint", [](Engine& e) {
      GameObject* root = tagged(e, "droppoint", "droppoint");
      e.createObject("offroadmarker", root);
      e.createObject("citymarker", root);
      return root;
    });
    if (configureDirector) configureDirector(*gm);
  }

  // A path mover that walks a metre per frame, so that a frame ending on the first waypoint is one
  // in which the walk was (re)started. Restarts are counted after every frame.
  PathMover* addMover(GameObject* o) {
    PathMover* mover = o->addComponent<PathMover>();
    mover->speed = 60;
    restarts.emplace_back(mover, 0);
    return mover;
  }
  int restartsOf(const PathMover* mover) const {
    for (const auto& [m, n] : restarts)
      if (m.get() == mover) return n;
    return -1;
  }

  // A passenger waiting at the pickup, with its own animator and path mover.
  template <class Passenger>
  Passenger* addPassenger(const char* tag, bool moverAsSpline2) {
    GameObject* o = tagged(engine, tag, tag);
    o->transform().setPosition({60, 0, 30});
    o->addComponent<Animator>();
    PathMover* mover = addMover(o);
    auto* p = o->addComponent<Passenger>();
    (moverAsSpline2 ? p->spline2 : p->spline1) = mover;
    p->smooth = camera;
    return p;
  }
  changeanimations* addFirst() { return first = addPassenger<changeanimations>("person1", false); }
  changeanimationsother* addCompanion() {
    return companion = addPassenger<changeanimationsother>("pickup2", true);
  }

  // What the mission controller does when the pickup meter is full.
  void completePickup() {
    constants::droppoint = false;
    constants::pickupreached = true;
    if (first) first->startSequence("walk");
    if (companion) companion->startSequence("walk");
  }

  void frame() {
    engine.runFrame(kFrame);
    const glm::vec3 start = path->child(0)->transform().position();
    for (auto& [mover, n] : restarts)
      if (mover && glm::length(mover->transform().position() - start) < 1e-4f) ++n;
  }
  void run(double seconds) {
    const double end = engine.time().time() + seconds - 1e-9;
    while (engine.time().time() < end) frame();
  }
  // Scaled seconds until `done` first holds after a frame; -1 when it does not within `limit`.
  double secondsUntil(const std::function<bool()>& done, double limit = 10) {
    const double begin = engine.time().time();
    while (engine.time().time() - begin < limit) {
      frame();
      if (done()) return engine.time().time() - begin;
    }
    return -1;
  }
  std::size_t linesContaining(const std::string& text) {
    const auto& lines = engine.log().lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  static Animator& animatorOf(Component& c) { return *c.getComponent<Animator>(); }

  Engine engine;
  GameObject* vehicle = nullptr;
  GameObject* path = nullptr;  // the boarding path, two waypoints 100 m apart
  std::vector<std::pair<Handle<PathMover>, int>> restarts;
  GameObject* seat1 = nullptr;
  GameObject* seat2 = nullptr;
  GameObject* offroadSpot = nullptr;
  GameObject* citySpot = nullptr;
  Image* image = nullptr;
  SmooothFollow* camera = nullptr;
  GameManager* gm = nullptr;
  // Runs on the director before its create step places the passengers (templates, textures).
  std::function<void(GameManager&)> configureDirector;
  CountingSpawner* city = nullptr;
  changeanimations* first = nullptr;
  changeanimationsother* companion = nullptr;
};

}  // namespace passengertest
}  // namespace fm
