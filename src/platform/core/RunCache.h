// Data that scenes build once and every later load of them reuses: terrain heights and meshes,
// collider grids, placement tables. An entry is built by the first get() of its key and kept,
// immutable, for the run (the engine's life) until a drive of another scene lets it go
// (keepOnly), so reloading a scene (restart, next level, every autopilot level, a drive again
// after the menu) costs only building its objects.
//
//   auto ground = RunCache::of(engine).get<Ground>("offroad.ground", [] { return buildGround(); });
//
// Keys are the content's own, "scene.what" (see keepOnly); one key always holds one type (asking
// for it as another is a programming error: logged, and the value built afresh without being kept).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/core/Engine.h"

namespace fm {

class RunCache : public Service {
 public:
  static RunCache& of(Engine& engine);
  explicit RunCache(Engine& engine) : engine_(engine) {}

  // The value under `key`, built by `build` (returning a T, or a shared_ptr to one) on first use.
  template <class T, class Build>
  std::shared_ptr<const T> get(const std::string& key, Build&& build) {
    if (auto found = find(key, typeid(T))) return std::static_pointer_cast<const T>(found);
    std::shared_ptr<const T> value = make<T>(std::forward<Build>(build));
    keep(key, typeid(T), value);
    return value;
  }
  bool contains(const std::string& key) const { return entries_.count(key) != 0; }
  std::size_t size() const { return entries_.size(); }
  // Forgets everything (benchmarks measuring a first load); values still held elsewhere live on.
  void clear() { entries_.clear(); }
  // Forgets every entry whose key does not start with `prefix` ("city."): a drive carries only
  // its own scene's data, the menu's and the other drive's go (they cost a first load again, tens
  // of milliseconds). Values still held elsewhere live on; one still being built is waited for.
  void keepOnly(const std::string& prefix);

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<const void> value;
  };
  template <class T, class Build>
  static std::shared_ptr<const T> make(Build&& build) {
    auto built = build();
    if constexpr (std::is_convertible_v<decltype(built), std::shared_ptr<const T>>)
      return built;
    else
      return std::make_shared<const T>(std::move(built));
  }
  std::shared_ptr<const void> find(const std::string& key, std::type_index type);
  void keep(const std::string& key, std::type_index type, std::shared_ptr<const void> value);

  Engine& engine_;
  std::map<std::string, Entry> entries_;
};

}  // namespace fm
