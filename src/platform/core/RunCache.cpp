/*
 * Looks up, stores and drops the shared values behind get(), where a null from find() sends get()
 * on to build.
 */
#include "platform/core/RunCache.h"

#include <iterator>

#include "platform/services/Log.h"

namespace fm {

RunCache& RunCache::of(Engine& engine) {
  if (auto* c = engine.service<RunCache>()) return *c;
  // The first call registers the cache as an engine service; later calls find that one.
  return engine.addService(std::make_unique<RunCache>(engine));
}

std::shared_ptr<const void> RunCache::find(const std::string& key, std::type_index type) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (it->second.type != type) {
    engine_.log().warning("CACHE: '" + key + "' holds another type than asked for; building it afresh");
    return nullptr;
  }
  return it->second.value;
}

void RunCache::keepOnly(const std::string& prefix) {
  // erase returns the next entry, so the walk survives removals; "city." keeps "city.roads" and
  // drops "offroad.ground".
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->first.rfind(prefix, 0) == 0 ? std::next(it) : entries_.erase(it);
}

void RunCache::keep(const std::string& key, std::type_index type, std::shared_ptr<const void> value) {
  // A key already holding another type keeps its first value.
  entries_.emplace(key, Entry{type, std::move(value)});
}

}  // namespace fm
