// A scene object: a name, one tag, an active flag, a transform, ordered children and components.
//
// Objects are created through the Engine (Engine::createObject, Engine::instantiate) and destroyed
// through it (Engine::destroy); the engine owns them. An object is active in the scene when it and
// all its parents are active; that is kept on each object as it changes (activation, deactivation,
// re-parenting), so reading it costs nothing.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace fm {

class Component;
class Engine;

// `c` as a T, or null. The answer is kept per dynamic type: a dynamic_cast that fails compares type
// names as strings, and lookups by type run for every object several times a frame.
template <class T, class C>
T* componentAs(C* c) {
  if constexpr (!std::is_base_of_v<C, T> || std::is_same_v<C, T>) {
    return dynamic_cast<T*>(c);
  } else {
    thread_local std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* type = &typeid(*c);
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    return it->second ? static_cast<T*>(c) : nullptr;
  }
}

class GameObject : public Trackable {
 public:
  GameObject(Engine& engine, std::string name, std::uint64_t serial);
  ~GameObject() override;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Deactivating ends the timed sequences of every component in this subtree. Moving an object
  // under an inactive parent (or out from under one) counts the same as deactivating (activating) it.
  void setActive(bool active);

  // Marked for removal at the end of the frame; still reachable until then.
  bool destroyed() const { return destroyed_; }
  // Persistent roots survive scene loads.
  bool persistent() const { return persistent_; }
  void setPersistent(bool p) { persistent_ = p; }
  std::uint64_t serial() const { return serial_; }
  // The template or resource this object was instantiated from ("Menu/Loading"); empty otherwise.
  const std::string& templateName() const { return templateName_; }

  GameObject* parent() const;
  int childCount() const { return transform_.childCount(); }
  // Child k, or null when there is none.
  GameObject* child(int index) const;

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
  }
  // First T on this object or its descendants (depth first); inactive children only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent())
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Removes (at the end of the frame) one component of this object.
  void removeComponent(Component* component);

 private:
  friend class Engine;
  friend class Transform;
  void attach(std::unique_ptr<Component> component);
  // Brings activeInHierarchy_ of this subtree in line with active_ and the parent's, with the
  // callbacks of what went in or out of play.
  void refreshActiveInHierarchy(bool reparented);
  // Sets the cached flag down the subtree; children inactive of their own stay out.
  void setActiveInHierarchy(bool active);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Engine& engine_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string templateName_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t serial_;
  bool active_ = true;
  bool activeInHierarchy_ = true;  // active_ and the parent's activeInHierarchy_
  bool destroyed_ = false;
  bool removing_ = false;  // in the engine's current round of removal
  bool persistent_ = false;
};

template <class T>
void GameObject::collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !active_) return;
  for (const auto& c : components_)
    if (auto* t = componentAs<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  for (Transform* child : transform_.children()) {
    child->gameObject().collect(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  std::vector<T*> found;
  collect(found, includeInactive, true);
  return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  collect(found, includeInactive, false);
  return found;
}

}  // namespace fm
