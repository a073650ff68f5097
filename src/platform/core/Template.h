// A template (prefab): a named builder function that creates an object tree. Components hold
// templates as fields ("the drop point template"); named resources ("Menu/Loading") are templates
// registered with the engine. The builder creates the root without parent at the origin; the engine
// then places it and runs the create steps (Engine::instantiate).
#pragma once

#include <functional>
#include <string>

namespace fm {

class Engine;
class GameObject;

class Template {
 public:
  using Builder = std::function<GameObject*(Engine&)>;
  Template() = default;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const { return name_; }
  explicit operator bool() const { return bool(build_); }
  GameObject* build(Engine& engine) const { return build_ ? build_(engine) : nullptr; }

 private:
  std::string name_;
  Builder build_;
};

}  // namespace fm
