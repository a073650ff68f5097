/*
 * Gives components their on/off switch and the things they can start by name. Sequences and
 * delayed calls are looked up in a name table that the component fills on first use, then handed
 * to the engine's scheduler, which does the waiting and resuming. A wrong name when starting,
 * invoking or calling ends in a log line, not an exception. Enabling also puts the component back
 * on the engine's step lists, since a pass drops those that are out of play.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// The cache's strings stay where they are for the whole run: components keep a pointer to theirs.
const std::string& demangledName(const std::type_info& type) {
  static std::unordered_map<std::type_index, std::string> cache;
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && raw ? raw.get() : type.name();
  // Cuts up to the last "::", so "fm::Component" becomes "Component".
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return cache.emplace(type, name).first->second;
}

}  // namespace

const NameTable::SequenceFactory* NameTable::findSequence(std::string_view name) const {
  auto it = sequences_.find(name);
  return it == sequences_.end() ? nullptr : &it->second;
}

const NameTable::Method* NameTable::findMethod(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

Component::~Component() = default;

const Time& Component::time() const { return engine().time(); }

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Read before the flag changes: on an inactive object both the old and the new state are out of
  // play, so neither onEnable nor onDisable runs.
  const bool wasLive = isActiveAndEnabled();
  enabled_ = enabled;
  if (wasLive && !enabled_) onDisable();
  if (!wasLive && isActiveAndEnabled()) {
    engine().enlist(*this);
    onEnable();
  }
}

const std::string& Component::typeName() const {
  if (!typeName_) typeName_ = &demangledName(typeid(*this));
  return *typeName_;
}

const NameTable& Component::names() {
  if (!names_) {
    // Built on first use and not in the constructor, where a virtual call would not reach the
    // derived class's registerNames.
    names_ = std::make_unique<NameTable>();
    registerNames(*names_);
  }
  return *names_;
}

void Component::startSequence(std::string_view name) {
  const NameTable::SequenceFactory* f = names().findSequence(name);
  if (!f) {
    engine().log().warning("SEQUENCE: " + typeName() + " has no sequence named '" + std::string(name) +
                           "'; register it in registerNames");
    return;
  }
  // The factory makes a new Sequence for each start, so the same name can be started again.
  startSequence((*f)(), std::string(name));
}

void Component::startSequence(Sequence sequence, std::string name) {
  if (removed_) return;
  if (!gameObject().activeInHierarchy()) {
    // As the engine ends sequences when an object is deactivated, none may start on an inactive one.
    engine().log().warning("SEQUENCE: cannot start '" + name + "' on inactive object '" + gameObject().name() + "'");
    return;
  }
  engine().sequences().start(*this, std::move(sequence), std::move(name));
}

void Component::stopSequence(std::string_view name) { engine().sequences().stop(*this, std::string(name)); }

void Component::stopAllSequences() { engine().sequences().stopAll(*this); }

void Component::invoke(std::string_view name, float delaySeconds) {
  // Checked when the call is scheduled, so a mistyped name is logged at once and not after the
  // delay.
  if (!names().findMethod(name)) {
    engine().log().warning("INVOKE: " + typeName() + " has no method named '" + std::string(name) +
                           "'; register it in registerNames");
    return;
  }
  engine().sequences().invoke(*this, std::string(name), delaySeconds);
}

bool Component::isInvoking(std::string_view name) const {
  return engine().sequences().isInvoking(*this, std::string(name));
}

bool Component::callMethod(std::string_view name) {
  const NameTable::Method* m = names().findMethod(name);
  if (!m) {
    engine().log().warning("INVOKE: " + typeName() + " has no method named '" + std::string(name) + "'");
    return false;
  }
  (*m)();
  return true;
}

}  // namespace fm
