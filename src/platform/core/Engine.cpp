/*
 * Owns the scene's objects and drives their components through each frame. A build scope holds
 * awake back until a created tree is complete; a component then joins the start list and, once
 * started, the fixed, update and late lists, which are walked in creation order. Destroying an
 * object marks its subtree at once but only queues it: removeDestroyed frees it near the end of
 * the frame, in a scene load or at shutdown. A requested scene likewise waits for the next frame,
 * so a pass keeps the objects it is walking.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Backend.h"
#include "platform/services/AdService.h"
#include "platform/services/InputAxes.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/ShareService.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

// Engines alive in order of construction; the newest is current(). When it goes, the one before it
// is current again.
std::vector<Engine*>& engineStack() {
  static std::vector<Engine*> stack;
  return stack;
}

constexpr std::string_view kUntagged = "Untagged";

// A game component that throws must not take the game down: the line goes to the log and the
// frame goes on.
template <class F>
void guarded(Engine& engine, Component& c, const char* step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine.log().error(std::string("ENGINE: ") + c.typeName() + "." + step + " failed: " + e.what());
  }
}

// Lists a parent before its children. The result holds plain pointers, so it must be used before
// anything in the tree is freed.
void collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* t : o.transform().children()) collectSubtree(t->gameObject(), out);
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), sequences_(time_), log_(std::make_unique<Log>()) {
  // On the stack before the services are made, so current() already finds this engine while they
  // are built. The log comes first because the settings store takes a reference to it.
  engineStack().push_back(this);
  log_->setConsole(config_.logToConsole);
  log_->setKeptLevel(config_.logLevel);
  if (config_.dataDir) {
    log_->openFile(*config_.dataDir);
    settings_ = std::make_unique<SettingsStore>(*log_, *config_.dataDir);
  } else {
    settings_ = std::make_unique<SettingsStore>(*log_);
  }
  ui_ = std::make_unique<UiSystem>(*this);
  audio_ = std::make_unique<AudioSystem>(*this);
  input_ = std::make_unique<InputAxes>();
  ads_ = std::make_unique<AdService>();
  share_ = std::make_unique<ShareService>();
  system_ = std::make_unique<SystemServices>(*this);
}

Engine::~Engine() {
  // Objects go first, while the extra services and the entry on the engine stack still exist,
  // because onDestroy handlers run in here and may use both.
  shutdown();
  extraServices_.clear();
  auto& stack = engineStack();
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

Engine* Engine::current() { return engineStack().empty() ? nullptr : engineStack().back(); }

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  settings_->commit();
  sequences_.clear();
  // Only roots are queued; removeDestroyed gathers their children. Persistent roots go too, unlike
  // in a scene load.
  for (auto& o : objects_)
    if (!o->parent()) destroyQueue_.push_back(o.get());
  removeDestroyed();
  objects_.clear();
  components_.clear();
  for (StepList& list : steps_) list = {};
  // Commits again for settings that onDestroy handlers wrote after the first commit.
  settings_->commit();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), nextSerial_++);
  GameObject* raw = object.get();
  // The list owns the object and grows only at its end, so it stays in creation order and the
  // returned pointer is a borrowed one.
  objects_.push_back(std::move(object));
  ++objectCount_;
  if (parent) raw->transform().setParent(&parent->transform(), false);
  return raw;
}

GameObject* Engine::instantiate(const Template& source) {
  return instantiate(source, glm::vec3(0), glm::quat(1, 0, 0, 0));
}

GameObject* Engine::instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
  if (!source) {
    log_->warning("ENGINE: instantiate of an empty template" +
                  (source.name().empty() ? std::string() : " '" + source.name() + "'") +
                  "; set the template in the scene");
    return nullptr;
  }
  // Keeps awake from running until the root has its parent and position, so create steps see the
  // tree in its final place. Inside an outer scope they wait longer still, until that one closes.
  BuildScope scope(*this);
  GameObject* root = source.build(*this);
  if (!root) {
    log_->warning("ENGINE: template '" + source.name() + "' built nothing");
    return nullptr;
  }
  root->templateName_ = source.name();
  if (parent) root->transform().setParent(&parent->transform(), false);
  root->transform().setPositionAndRotation(position, rotation);
  return root;
}

GameObject* Engine::instantiate(std::string_view resourceName) {
  const Template* t = findResource(resourceName);
  if (!t) {
    log_->warning("ENGINE: no resource named '" + std::string(resourceName) + "'");
    return nullptr;
  }
  return instantiate(*t);
}

Engine::BuildScope::~BuildScope() {
  // Only the outermost scope flushes. A template instantiated by a scene builder takes the depth
  // from 1 to 2 and back to 1, so its create steps run once the builder has returned.
  if (--engine_.buildDepth_ == 0) engine_.flushAwake();
}

void Engine::onComponentAdded(Component& c) {
  // Serials only grow, and the step lists sort by them, which is what makes creation order the
  // order of every pass.
  c.serial_ = nextComponentSerial_++;
  components_.push_back(&c);
  if (buildDepth_ > 0)
    pendingAwake_.push_back(&c);
  else
    runAwake(c);
}

void Engine::runAwake(Component& c) {
  if (c.awoken_ || c.removed_) return;
  // Set before the call, so a nested flush that meets this component again skips it. Enlisting
  // comes after it, when awake may have disabled the component.
  c.awoken_ = true;
  guarded(*this, c, "awake", [&] { c.awake(); });
  enlist(c);
}

void Engine::flushAwake() {
  // Create steps may instantiate more; those join the end of this list.
  for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    runAwake(*c);
  }
  pendingAwake_.clear();
}

void Engine::destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    // The handle notices when the object goes earlier by other means. The due time is scaled game
    // time: a delay of 2 asked for at time 10 falls due at 12, and does not come nearer while the
    // time scale is 0.
    delayedDestroys_.push_back({Handle<GameObject>(object), time_.time() + delaySeconds});
    return;
  }
  markDestroyed(object);
}

void Engine::markDestroyed(GameObject* object) {
  std::vector<GameObject*> subtree;
  collectSubtree(*object, subtree);
  // The whole subtree is flagged at once, so tag lookups skip it for the rest of the frame
  // although it is still allocated. Only its top is queued.
  for (GameObject* o : subtree) o->destroyed_ = true;
  destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
  if (!component || component->removed_) return;
  // The component stays in play until removeDestroyed. It may be queued twice, since removed_ is
  // set only there; the second entry is then skipped.
  componentDestroyQueue_.push_back(component);
}

void Engine::onTagChanged(GameObject& o, const std::string& oldTag) {
  // Untagged objects are not indexed, so they cost nothing here and a search for that tag finds
  // none.
  if (oldTag != kUntagged) {
    auto it = tags_.find(oldTag);
    if (it != tags_.end()) std::erase(it->second.objects, &o);
  }
  if (o.tag() == kUntagged) return;
  auto& list = tags_[o.tag()].objects;
  // Keep creation order, whenever the tag is set.
  auto pos = std::upper_bound(list.begin(), list.end(), &o,
                              [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); });
  // With serials 3 and 9 in the list, object 5 goes between them even if it is tagged last, so
  // findWithTag returns the oldest match.
  list.insert(pos, &o);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  auto it = tags_.find(tag);
  if (it == tags_.end()) return nullptr;
  for (GameObject* o : it->second.objects)
    if (!o->destroyed() && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tags_.find(tag);
  if (it == tags_.end()) return out;
  for (GameObject* o : it->second.objects)
    if (!o->destroyed() && o->activeInHierarchy()) out.push_back(o);
  return out;
}

std::size_t Engine::countWithTag(std::string_view tag) const { return findAllWithTag(tag).size(); }

GameObject* Engine::findByName(std::string_view name) const {
  // A scan over every object, oldest first, that also finds inactive ones and those awaiting
  // removal, unlike the tag lookups.
  for (const auto& o : objects_)
    if (o->name() == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) out.push_back(o.get());
  return out;
}

Component* Engine::findComponentByTypeName(std::string_view typeName) const {
  // Entries may be null while removeDestroyed is taking components out.
  for (Component* c : components_)
    if (c && !c->removed_ && c->typeName() == typeName) return c;
  return nullptr;
}

void Engine::onDeactivated(GameObject& o) {
  std::vector<GameObject*> subtree;
  collectSubtree(o, subtree);
  // Stops sequences only; delayed calls stay scheduled, as only destruction cancels them.
  for (GameObject* g : subtree)
    for (const auto& c : g->components()) sequences_.stopAll(*c);
}

// ---------------------------------------------------------------- scenes and resources

void Engine::registerScene(int index, SceneBuilder builder) { scenes_[index] = std::move(builder); }

std::string Engine::noSuchScene(int index) const {
  std::string known;
  for (const auto& [i, builder] : scenes_) known += (known.empty() ? "" : ", ") + std::to_string(i);
  return "there is no scene " + std::to_string(index) +
         (known.empty() ? " (this game has no scenes)" : " (this game has scenes " + known + ")");
}

bool Engine::loadScene(int index) {
  if (!hasScene(index)) {
    log_->error("ENGINE: " + noSuchScene(index));
    return false;
  }
  // Only noted here and carried out at the start of the next frame. A second request before then
  // replaces the first.
  pendingScene_ = index;
  return true;
}

void Engine::registerResource(std::string name, Template source) { resources_[std::move(name)] = std::move(source); }

const Template* Engine::findResource(std::string_view name) const {
  auto it = resources_.find(name);
  return it == resources_.end() ? nullptr : &it->second;
}

void Engine::completeSceneLoad() {
  const int index = *pendingScene_;
  // Cleared before the builder runs, so a load requested while building is kept for the next
  // frame.
  pendingScene_.reset();
  // The last frame (a loading overlay, say) stays on screen while the scene loads.
  if (backend_) backend_->showFrame();
  // The old scene goes, with its overlays and their sequences; persistent roots stay.
  std::vector<GameObject*> doomed;
  for (auto& o : objects_)
    if (!o->parent() && !o->persistent()) doomed.push_back(o.get());
  // Everything is flagged before the first onDestroy runs, so no handler finds part of the old
  // scene by tag.
  for (GameObject* o : doomed) {
    std::vector<GameObject*> subtree;
    collectSubtree(*o, subtree);
    for (GameObject* g : subtree) g->destroyed_ = true;
  }
  destroyQueue_.insert(destroyQueue_.end(), doomed.begin(), doomed.end());
  delayedDestroys_.clear();
  // Frees the old scene before the builder runs, so the two are not in memory together and lookups
  // during the build do not meet old objects.
  removeDestroyed();
  if (backend_) backend_->sceneUnloaded(*this);
  sceneIndex_ = index;
  ++sceneLoads_;
  BuildScope scope(*this);
  scenes_[index](*this);
}

// ---------------------------------------------------------------- the frame

bool Engine::takesStep(const Component& c, StepKind kind) const {
  // Being on a list is only a hint; this test decides at the moment of the call. A component that
  // has not started takes the start step alone.
  if (!c.awoken_ || c.removed_ || !c.enabled_ || !c.object_->activeInHierarchy()) return false;
  if (kind == kStart) return !c.started_;
  return c.started_ && !(c.skipsSteps_ & (1u << kind));
}

void Engine::enlist(Component& c) {
  for (int k = kStart; k < kStepKinds; ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << k);
    // The listed bit keeps a component from being on one list twice, so calling this again is
    // harmless. Before start() only the start list accepts it; afterwards the other three do.
    if ((c.listed_ & bit) || !takesStep(c, static_cast<StepKind>(k))) continue;
    c.listed_ |= bit;
    auto& incoming = steps_[k].incoming;
    incoming.insert(std::upper_bound(incoming.begin(), incoming.end(), &c, bySerial), &c);
  }
}

// Calls `f` on every component that takes the step, in creation order, each as the pass reaches it:
// one brought into play by an earlier one's call still takes it this pass when it comes later in
// creation order (it had not been reached yet), one that goes out of play before it is reached
// does not.
template <class F>
void Engine::runPass(StepKind kind, F&& f) {
  StepList& list = steps_[kind];
  const auto bit = static_cast<std::uint8_t>(1u << kind);
  // Both parts are already sorted by serial, so a merge is enough. During the pass newcomers go
  // only to `incoming`, so `entries` does not change under the loop.
  if (!list.incoming.empty()) {
    const auto middle = static_cast<std::ptrdiff_t>(list.entries.size());
    list.entries.insert(list.entries.end(), list.incoming.begin(), list.incoming.end());
    std::inplace_merge(list.entries.begin(), list.entries.begin() + middle, list.entries.end(), bySerial);
    list.incoming.clear();
  }
  std::uint64_t reached = 0;
  // Those that joined during this pass, from the last one reached up to (not including) `before`.
  auto joined = [&](std::uint64_t before) {
    while (!list.incoming.empty()) {
      // Searched afresh each time, because the call to `f` may insert into `incoming` and
      // invalidate iterators. With entries 2 and 8, if the call on 2 brings in 1 and 5, then 5
      // runs before 8, while 1 has been passed and waits for the next pass.
      auto next =
          std::upper_bound(list.incoming.begin(), list.incoming.end(), reached,
                           [](std::uint64_t serial, const Component* c) { return serial < c->serial_; });
      if (next == list.incoming.end() || (*next)->serial_ >= before) return;
      Component& c = **next;
      reached = c.serial_;
      if (takesStep(c, kind)) f(c);
    }
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    Component* c = list.entries[i];
    joined(c->serial_);
    reached = c->serial_;
    if (takesStep(*c, kind)) f(*c);
    // Asked again after the call, which may have disabled the component, started it or found that
    // its class does not override the step. Those kept move down in place; as `kept` never exceeds
    // `i`, no unread entry is overwritten. Clearing the bit lets enlist add a dropped one again.
    if (takesStep(*c, kind))
      list.entries[kept++] = c;
    else
      c->listed_ &= static_cast<std::uint8_t>(~bit);
  }
  // Takes the newcomers created later than the last entry.
  joined(~std::uint64_t{0});
  list.entries.resize(kept);
}

void Engine::dropRemovedFromSteps() {
  // Must run before the components are freed, because the lists hold plain pointers.
  for (StepList& list : steps_) {
    std::erase_if(list.entries, [](const Component* c) { return c->removed_; });
    std::erase_if(list.incoming, [](const Component* c) { return c->removed_; });
  }
}

void Engine::startPending() {
  runPass(kStart, [&](Component& c) {
    // Set before the call, so a start() that throws is not tried again and the pass drops the
    // component from the start list. Enlisting afterwards puts it on the lists of the steps it now
    // takes.
    c.started_ = true;
    guarded(*this, c, "start", [&] { c.start(); });
    enlist(c);
  });
}

void Engine::runFixedSteps() {
  // Scaled frame time collects here and is spent in whole steps: 0.05 s gives two steps of 0.02
  // and leaves 0.01 for the next frame. At time scale 0 nothing is added. The small tolerance
  // keeps rounding from delaying a step that is just due.
  time_.fixedAccumulator_ += time_.deltaTime_;
  double budget = Time::kMaxFixedTimePerFrame;
  constexpr double kStep = Time::kFixedDeltaTime;
  while (time_.fixedAccumulator_ + 1e-7 >= kStep) {
    if (budget + 1e-7 < kStep) {
      // Too far behind (a long stall): drop the backlog rather than spiral.
      time_.fixedAccumulator_ = 0;
      break;
    }
    time_.fixedAccumulator_ -= kStep;
    budget -= kStep;
    time_.inFixedStep_ = true;
    // deltaTime reads as the step's length inside fixedUpdate and physics, and is put back to the
    // frame's value afterwards for update and lateUpdate.
    time_.deltaTime_ = Time::kFixedDeltaTime;
    runPass(kFixed, [&](Component& c) { guarded(*this, c, "fixedUpdate", [&] { c.fixedUpdate(); }); });
    if (physics_) physics_->step(Time::kFixedDeltaTime);
    time_.inFixedStep_ = false;
    time_.deltaTime_ = time_.frameDeltaTime_;
  }
}

void Engine::runFrame(double unscaledDt) {
  if (unscaledDt < 0) unscaledDt = 0;
  ++time_.frame_;
  time_.unscaledDeltaTime_ = static_cast<float>(unscaledDt);
  time_.realtime_ += unscaledDt;
  // Capped first, then scaled, so a long stall moves game time by at most the cap times the time
  // scale, while realtime_ takes the full duration.
  time_.frameDeltaTime_ = static_cast<float>(std::min<double>(unscaledDt, Time::kMaxDeltaTime) * time_.timeScale_);
  time_.deltaTime_ = time_.frameDeltaTime_;
  time_.time_ += time_.deltaTime_;

  if (pendingScene_) completeSceneLoad();                                              // 1
  startPending();                                                                      // 2
  runFixedSteps();                                                                     // 3
  // A second time, so that what the fixed steps created has started before update. What update
  // creates starts in the next frame.
  startPending();                                                                      // 4
  runPass(kUpdate, [&](Component& c) { guarded(*this, c, "update", [&] { c.update(); }); });
  sequences_.resumeDue();                                                              // 5
  runPass(kLate, [&](Component& c) { guarded(*this, c, "lateUpdate", [&] { c.lateUpdate(); }); });  // 6
  for (auto& d : delayedDestroys_)                                                     // 7
    if (d.object && time_.time_ + 1e-7 >= d.due) {
      // Without a delay this only marks and queues, so the list being walked does not grow. The
      // erase below also drops entries whose object went earlier.
      destroy(d.object.get());
      d.object.reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  removeDestroyed();
  // After the removal, so settings written by onDestroy handlers are saved in the same frame, in
  // one commit.
  if (settings_->hasPending()) settings_->commit();
  audio_->update(unscaledDt);  // clips play out in real time, also at time scale 0
  if (backend_) backend_->present(*this);                                              // 8
}

void Engine::removeDestroyed() {
  // Components removed on their own.
  const bool componentsGone = !componentDestroyQueue_.empty();
  while (!componentDestroyQueue_.empty()) {
    std::vector<Component*> queue;
    // Swapped out, because onDestroy may queue further components; the outer loop takes those in
    // its next round.
    queue.swap(componentDestroyQueue_);
    std::vector<Component*> going;
    for (Component* c : queue) {
      if (c->removed_) continue;
      c->removed_ = true;
      going.push_back(c);
      guarded(*this, *c, "onDestroy", [&] { c->onDestroy(); });
      sequences_.stopAll(*c);
      sequences_.cancelInvokes(*c);
      // Blanked and not erased, which spares moving the rest of the list for each component; the
      // nulls are swept out together at the end.
      std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
      std::erase(pendingAwake_, c);
    }
    dropRemovedFromSteps();
    for (Component* c : going) {
      auto& list = c->object_->components_;
      // Frees the component, as its object owns it. By now the scheduler, the step lists and the
      // engine's list no longer point to it.
      std::erase_if(list, [&](const auto& p) { return p.get() == c; });
    }
  }
  // onDestroy handlers may destroy more: keep going until the queue is empty. Each round removes
  // its objects in one pass over the engine's lists, so a scene of thousands goes in linear time.
  while (!destroyQueue_.empty()) {
    // Handles, because an object can be queued twice, or along with its parent, and be freed in an
    // earlier round; its handle is then empty.
    std::vector<Handle<GameObject>> queue;
    queue.swap(destroyQueue_);
    std::vector<GameObject*> subtree;
    for (const auto& h : queue)
      if (GameObject* o = h.get()) collectSubtree(*o, subtree);
    // A flag on each object rather than a set: the passes below test every component of the scene.
    std::vector<GameObject*> ordered;
    // When both a parent and its child were queued, the child is gathered twice; the flag keeps
    // its first entry only.
    for (GameObject* o : subtree)
      if (!o->removing_) {
        o->removing_ = true;
        ordered.push_back(o);
      }
    if (ordered.empty()) continue;
    auto doomed = [](const GameObject* o) { return o->removing_; };

    // All handlers run while the whole group is still linked and allocated, so each can reach its
    // parent, children and siblings.
    for (GameObject* o : ordered)
      for (const auto& c : o->components()) {
        if (c->removed_) continue;
        c->removed_ = true;
        guarded(*this, *c, "onDestroy", [&] { c->onDestroy(); });
      }
    dropRemovedFromSteps();
    std::unordered_set<std::string> touchedTags;
    // After all the handlers, so a delayed call that one of them set up on a component of the
    // group is cancelled too.
    for (GameObject* o : ordered) {
      for (const auto& c : o->components()) {
        sequences_.stopAll(*c);
        sequences_.cancelInvokes(*c);
      }
      if (o->tag() != kUntagged) touchedTags.insert(o->tag());
    }
    for (const auto& tag : touchedTags)
      std::erase_if(tags_[tag].objects, doomed);
    std::erase_if(components_, [&](Component* c) { return c && doomed(c->object_); });
    std::erase_if(pendingAwake_, [&](Component* c) { return doomed(c->object_); });
    // Only the tops of the removed trees leave a surviving parent; links within the group are cut
    // wholesale below.
    for (GameObject* o : ordered)
      if (o->parent() && !doomed(o->parent())) o->transform().detachFromParent();
    // No transform may point at a freed parent or child while the objects are torn down.
    for (GameObject* o : ordered) {
      o->transform().children_.clear();
      o->transform().parent_ = nullptr;
    }
    // Told while the objects still exist; the erase that follows frees them.
    if (physics_) physics_->objectsRemoved();
    objectCount_ -= ordered.size();
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return doomed(o.get()); });
  }
  if (componentsGone) std::erase(components_, nullptr);
}

}  // namespace fm
