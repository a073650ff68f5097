// Weak, generation-checked references to scene objects and components.
//
// Every GameObject and Component registers itself in one process-wide slot table when it is
// constructed and leaves it when it is deleted (at the end of the frame in which it was destroyed).
// A Handle stores the slot index and the generation it saw; once the slot is reused or emptied the
// handle reads null. Hold scene objects across frames and across a sequence's waits only through
// handles; a raw pointer is good for the current call only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace fm {

struct HandleId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live slot
  bool operator==(const HandleId&) const = default;
};

class Trackable;

class HandleTable {
 public:
  static HandleTable& global();
  HandleId add(Trackable* target);
  void remove(HandleId id);
  Trackable* get(HandleId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.target : nullptr;
  }
  std::size_t liveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Trackable* target = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

// Base of everything a Handle can point at. Not copyable: the slot belongs to this instance.
class Trackable {
 public:
  Trackable() : id_(HandleTable::global().add(this)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { HandleTable::global().remove(id_); }
  HandleId handleId() const { return id_; }

 private:
  HandleId id_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : id_(target ? static_cast<const Trackable*>(target)->handleId() : HandleId{}) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

  T* get() const {
    Trackable* t = HandleTable::global().get(id_);
    return t ? static_cast<T*>(t) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { id_ = {}; }
  HandleId id() const { return id_; }

  // A handle to a base type narrowed to a derived one; null when the target is not a U.
  template <class U>
  Handle<U> as() const {
    return Handle<U>(dynamic_cast<U*>(get()));
  }

 private:
  HandleId id_;
};

}  // namespace fm
