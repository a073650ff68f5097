// Base of every behaviour attached to a scene object. The engine's callback contract lives here.
//
// The engine calls, on one thread, in the frame order of Engine::runFrame:
//   awake()          create step: at once when the object (or this component) is created; the whole
//                    created tree and its components exist, the rest of the scene may not have started
//   start()          once, before the first fixed or per-frame step, when enabled on an active object
//   fixedUpdate()    each 0.02 s physics step (deltaTime reads 0.02)
//   update()         each frame
//   lateUpdate()     each frame, after every update and after the timed sequences
//   onTrigger*()     trigger volume enter / stay (once per physics step) / leave, after the step
//   onCollisionEnter first contact with another collider, after the step
//   onDestroy()      when the object is removed at the end of the frame
// Per-frame and fixed steps run only while the component is enabled and its object active in the
// scene. Trigger and collision callbacks run even when the component is disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/FieldList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace fm {

class Collider;
class Engine;
class Time;

// What a collision callback is told about the contact.
struct Collision {
  Collider* collider = nullptr;  // the other side
  GameObject* gameObject = nullptr;  // the other collider's own object
  glm::vec3 relativeVelocity{0};
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float impulse = 0;  // N*s of the first contact
};

// The names under which a component's sequences and delayed-call methods can be started.
class NameTable {
 public:
  using SequenceFactory = std::function<Sequence()>;
  using Method = std::function<void()>;
  void sequence(std::string name, SequenceFactory f) { sequences_[std::move(name)] = std::move(f); }
  void method(std::string name, Method m) { methods_[std::move(name)] = std::move(m); }
  const SequenceFactory* findSequence(std::string_view name) const;
  const Method* findMethod(std::string_view name) const;

 private:
  std::map<std::string, SequenceFactory, std::less<>> sequences_;
  std::map<std::string, Method, std::less<>> methods_;
};

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }
  bool started() const { return started_; }
  // The class name without namespace ("playercontrol", "SmooothFollow"), as play-script paths use it.
  const std::string& typeName() const;

  template <class T>
  T* getComponent() const {
    return object_->getComponent<T>();
  }

  virtual void awake() {}
  virtual void start() {}
  // A class that does not override a step tells the engine so on its first call, and the engine
  // stops calling it: a frame costs the components that have work in it.
  virtual void fixedUpdate() { skipsSteps_ |= kFixedStep; }
  virtual void update() { skipsSteps_ |= kUpdateStep; }
  virtual void lateUpdate() { skipsSteps_ |= kLateStep; }
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerStay(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& collision) {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Register the names of this component's sequences and delayed-call methods, once, here.
  virtual void registerNames(NameTable& names) {}
  // Describe the fields that play scripts and the debug inspector may read.
  virtual void describe(FieldList& fields) const {}

  // Starts a registered sequence by name; it runs at once to its first wait. An unknown name is a
  // programming error: it is logged and nothing starts.
  void startSequence(std::string_view name);
  // Starts a sequence object directly (same rules).
  void startSequence(Sequence sequence, std::string name = "");
  void stopSequence(std::string_view name);
  void stopAllSequences();
  // Calls the registered method `name` after `delaySeconds` of scaled time. Only destruction cancels it.
  void invoke(std::string_view name, float delaySeconds);
  bool isInvoking(std::string_view name) const;
  // Calls a registered method now; false (and a log line) when the name is unknown.
  bool callMethod(std::string_view name);

  const NameTable& names();
  int runningSequences() const { return sequenceCount_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class SequenceScheduler;
  // The engine's step lists (see Engine::StepKind), one bit each.
  static constexpr std::uint8_t kStartStep = 1, kFixedStep = 2, kUpdateStep = 4, kLateStep = 8;
  GameObject* object_ = nullptr;
  std::unique_ptr<NameTable> names_;
  mutable const std::string* typeName_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order, the order of every step
  int sequenceCount_ = 0;
  std::uint8_t skipsSteps_ = 0;  // steps this class does not override
  std::uint8_t listed_ = 0;      // the engine's step lists this component is on
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool removed_ = false;
};

}  // namespace fm
