/*
 * Keeps each object's cached active flag in line with its own flag and its parent's, and reports
 * tag changes, new components and removals to the engine. Activation changes meet in
 * refreshActiveInHierarchy, which switches the flags of the whole subtree before it calls the
 * first component back.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace fm {

namespace {

void collectActiveAndEnabled(GameObject& o, std::vector<Component*>& out) {
  for (const auto& c : o.components())
    if (c->isActiveAndEnabled()) out.push_back(c.get());
  for (Transform* child : o.transform().children()) collectActiveAndEnabled(child->gameObject(), out);
}

}  // namespace

GameObject::GameObject(Engine& engine, std::string name, std::uint64_t serial)
    : engine_(engine), transform_(*this), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // The old tag is kept aside because the engine is told only after the object carries the new
  // one.
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  engine_.onTagChanged(*this, old);
}

void GameObject::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  refreshActiveInHierarchy(false);
}

// An inactive child passes false on to its own children, so a grandchild with active_ set still
// stays out.
void GameObject::setActiveInHierarchy(bool active) {
  activeInHierarchy_ = active;
  for (Transform* child : transform_.children()) {
    GameObject& c = child->gameObject();
    c.setActiveInHierarchy(active && c.active_);
  }
}

void GameObject::refreshActiveInHierarchy(bool reparented) {
  const GameObject* up = parent();
  const bool now = active_ && (!up || up->activeInHierarchy_);
  // Switching an object off under an inactive parent stops here: active_ has changed, but no
  // component is called.
  if (now == activeInHierarchy_) return;
  // A tree placed under its parent as it is built (instantiate) has not had its create steps yet:
  // those components hear nothing until they have.
  auto heard = [reparented](const Component* c) { return !reparented || c->awoken_; };
  if (!now) {
    // Gathered before the flags drop, since afterwards nothing would show which components had
    // been in play.
    std::vector<Component*> before;
    collectActiveAndEnabled(*this, before);
    setActiveInHierarchy(false);
    engine_.onDeactivated(*this);
    for (Component* c : before)
      if (heard(c)) c->onDisable();
  } else {
    setActiveInHierarchy(true);
    std::vector<Component*> after;
    collectActiveAndEnabled(*this, after);
    // Every component is enlisted before the first onEnable runs, including those whose callback
    // is held back.
    for (Component* c : after) engine_.enlist(*c);
    for (Component* c : after)
      if (heard(c)) c->onEnable();
  }
}

GameObject* GameObject::parent() const {
  return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

GameObject* GameObject::child(int index) const {
  Transform* t = transform_.child(index);
  return t ? &t->gameObject() : nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The owner is set before the engine hears of the component, as its create step may run during
  // that call.
  c.object_ = this;
  components_.push_back(std::move(component));
  engine_.onComponentAdded(c);
}

void GameObject::removeComponent(Component* component) { engine_.destroy(component); }

}  // namespace fm
