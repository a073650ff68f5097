#include "platform/core/Handle.h"

namespace fm {

HandleTable& HandleTable::global() {
  static HandleTable table;
  return table;
}

HandleId HandleTable::add(Trackable* target) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.target = target;
  if (++s.generation == 0) s.generation = 1;  // generation 0 is the null handle
  return {index, s.generation};
}

void HandleTable::remove(HandleId id) {
  if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
  Slot& s = slots_[id.index];
  s.target = nullptr;
  // Bump now so that handles to the old occupant go stale before the slot is reused.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
}

}  // namespace fm
