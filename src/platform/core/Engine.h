// The engine context: owns the scene's objects, the clock, the sequences and every engine service.
// Components reach it through Component::engine(); nothing else in the engine is a singleton
// except the handle table and Engine::current() for the game's static helpers.
//
// One frame (runFrame) runs, in this order:
//   1. a requested scene load completes (old scene destroyed, new one built, create steps run)
//   2. start steps of components that have not started
//   3. fixed steps of 0.02 s from the accumulated scaled time (at most 0.35 s of them per frame);
//      each runs fixedUpdate, the physics step, then trigger and collision callbacks
//   4. start steps again (for objects created in step 3), then update
//   5. timed sequences and delayed calls whose wait has ended resume
//   6. lateUpdate
//   7. destroyed objects are removed; the settings store commits what changed
//   8. the backend presents (renders, plays audio); headless does nothing
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace fm {

class Log;
class SettingsStore;
class UiSystem;
class AudioSystem;
class InputAxes;
class AdService;
class ShareService;
class SystemServices;
class Backend;

// Base of the services added with Engine::addService.
class Service {
 public:
  virtual ~Service() = default;
};

// The physics world plugs in here; the engine only steps it and asks it to deliver events.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  // Advances the simulation by `dt` seconds and delivers the trigger and collision events it collected.
  virtual void step(float dt) = 0;
  // Called before objects are removed at the end of the frame.
  virtual void objectsRemoved() {}
};

struct EngineConfig {
  // Where the settings store and log live; empty means in memory only (tests).
  std::optional<std::filesystem::path> dataDir;
  std::uint64_t seed = 1;
  bool logToConsole = false;
  // The lowest level the log file and the console keep (the buffer keeps all).
  LogLevel logLevel = LogLevel::Info;
};

// Builds one scene into the engine: creates its objects and their components.
using SceneBuilder = std::function<void(Engine&)>;

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine running now (the last one constructed and not yet destroyed), or null.
  static Engine* current();

  // --- objects ---
  // A new empty object, active, at the origin, under `parent` (or a root). Its components' create
  // steps run as they are added (or when the enclosing build ends, see BuildScope).
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Builds a template's tree, places its root and runs the create steps of all its components.
  GameObject* instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* instantiate(const Template& source);
  // Same from a named resource ("Menu/Loading"); null with a warning when there is no such resource.
  GameObject* instantiate(std::string_view resourceName);
  // Marks the object and its children; they are removed at the end of the frame (or after `delay`
  // scaled seconds). Their sequences end then, and handles to them read null from then on.
  void destroy(GameObject* object, float delaySeconds = 0);
  // Removes one component at the end of the frame.
  void destroy(Component* component);

  // First active object carrying the tag, in creation order; null when none. Objects marked for
  // destruction are skipped from the moment they are marked (handles still reach them until they
  // are removed at the end of the frame), so a handler that destroys one overlay and looks for the
  // next of its tag finds the next one.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  std::size_t countWithTag(std::string_view tag) const;
  // First object with that name in creation order, active or not.
  GameObject* findByName(std::string_view name) const;
  // Every object not yet removed, in creation order.
  std::vector<GameObject*> objects() const;
  std::size_t objectCount() const { return objectCount_; }
  // First live component of type T (creation order).
  template <class T>
  T* findComponent() const {
    for (Component* c : components_)
      if (c && !c->removed_)
        if (auto* t = componentAs<T>(c)) return t;
    return nullptr;
  }
  // First live component whose type name (Component::typeName) is `typeName`.
  Component* findComponentByTypeName(std::string_view typeName) const;

  // --- scenes and resources ---
  void registerScene(int index, SceneBuilder builder);
  bool hasScene(int index) const { return scenes_.count(index) != 0; }
  // "there is no scene 7 (this game has scenes 0, 2)": what to say about an index with no scene.
  std::string noSuchScene(int index) const;
  // Requests loading scene `index` at the start of the next frame. An index with no scene is an
  // error: it is logged, nothing changes, and false is returned.
  bool loadScene(int index);
  bool sceneLoadPending() const { return pendingScene_.has_value(); }
  // Index of the scene being played (-1 before any).
  int sceneIndex() const { return sceneIndex_; }
  // Scene loads completed so far (a reload of the same scene counts).
  int sceneLoads() const { return sceneLoads_; }
  void registerResource(std::string name, Template source);
  const Template* findResource(std::string_view name) const;

  // --- time ---
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale) { time_.setTimeScale(scale); }
  // Runs one frame with `unscaledDt` seconds of real time.
  void runFrame(double unscaledDt);

  // --- services ---
  Log& log() { return *log_; }
  SettingsStore& settings() { return *settings_; }
  UiSystem& ui() { return *ui_; }
  AudioSystem& audio() { return *audio_; }
  InputAxes& input() { return *input_; }
  AdService& ads() { return *ads_; }
  ShareService& share() { return *share_; }
  SystemServices& system() { return *system_; }
  Random& random() { return random_; }
  SequenceScheduler& sequences() { return sequences_; }
  PhysicsStepper* physics() const { return physics_; }
  void setPhysics(PhysicsStepper* physics) { physics_ = physics; }
  Backend* backend() const { return backend_; }
  void setBackend(Backend* backend) { backend_ = backend; }
  // Services that live as long as the engine and are found by type (physics world, kit settings).
  template <class T>
  T* service() const {
    for (const auto& s : extraServices_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T>
  T& addService(std::unique_ptr<T> s) {
    T& ref = *s;
    extraServices_.push_back(std::move(s));
    return ref;
  }

  // Ends the run after this frame (the game's quit button, a window close).
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Commits the settings store and removes every object (what exit does).
  void shutdown();

  // While a build scope is open, create steps are held back until the outermost scope closes, so
  // that a template's components see its whole tree when they are created.
  class BuildScope {
   public:
    explicit BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

  // Internal: called by GameObject and Component.
  void onComponentAdded(Component& c);
  void onTagChanged(GameObject& o, const std::string& oldTag);
  void onDeactivated(GameObject& o);
  // A component came into play (enabled on an active object): it joins the lists of the steps it
  // takes, or the start list when it has not started.
  void enlist(Component& c);

 private:
  // The frame's passes over components. Each keeps a list of the components in play that take the
  // step, in creation order, so that a frame costs what is in play rather than what exists.
  // Components join when they come into play and are dropped when a pass finds them out of it.
  enum StepKind { kStart, kFixed, kUpdate, kLate, kStepKinds };
  struct StepList {
    std::vector<Component*> entries;   // creation order; may hold ones gone out of play
    std::vector<Component*> incoming;  // joined since the last pass began, creation order
  };
  bool takesStep(const Component& c, StepKind kind) const;
  static bool bySerial(const Component* a, const Component* b) { return a->serial_ < b->serial_; }
  template <class F>
  void runPass(StepKind kind, F&& f);
  void dropRemovedFromSteps();
  struct TagList {
    std::vector<GameObject*> objects;  // creation order; may hold removed entries until compacted
  };
  void completeSceneLoad();
  void startPending();
  void runFixedSteps();
  void removeDestroyed();
  void markDestroyed(GameObject* o);
  void runAwake(Component& c);
  void flushAwake();

  EngineConfig config_;
  Time time_;
  Random random_;
  SequenceScheduler sequences_;
  std::unique_ptr<Log> log_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<InputAxes> input_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<ShareService> share_;
  std::unique_ptr<SystemServices> system_;
  std::vector<std::unique_ptr<Service>> extraServices_;
  PhysicsStepper* physics_ = nullptr;
  Backend* backend_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owns every object, in creation order
  std::vector<Component*> components_;              // creation order; null once removed
  StepList steps_[kStepKinds];
  std::uint64_t nextComponentSerial_ = 1;
  std::map<std::string, TagList, std::less<>> tags_;
  std::vector<Component*> pendingAwake_;
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct DelayedDestroy {
    Handle<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::map<int, SceneBuilder> scenes_;
  std::map<std::string, Template, std::less<>> resources_;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
  int sceneLoads_ = 0;
  int buildDepth_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::size_t objectCount_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

}  // namespace fm
