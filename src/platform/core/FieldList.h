// A component's readable fields, by name, as JSON values: what play scripts (`comp.TYPE.FIELD`) and
// the debug inspector see. Components fill it in Component::describe.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"

namespace fm {

class GameObject;

nlohmann::json toJson(const glm::vec3& v);
nlohmann::json toJson(const GameObject* object);  // its name, or null

class FieldList {
 public:
  template <class T>
  void add(std::string_view name, const T& value) {
    if (wanted_.empty() || wanted_ == name) values_[std::string(name)] = convert(value);
  }
  // When set, only this field is converted (cheap lookups from scripts).
  void only(std::string_view name) { wanted_ = name; }
  const nlohmann::json& values() const { return values_; }

 private:
  template <class T>
  static nlohmann::json convert(const T& v) {
    if constexpr (std::is_same_v<T, glm::vec3>) {
      return toJson(v);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<GameObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
      return toJson(static_cast<const GameObject*>(v));
    } else if constexpr (requires { v.get(); v.id(); }) {  // a Handle
      return convertHandle(v.get());
    } else if constexpr (requires { v.begin(); v.end(); } && !std::is_convertible_v<T, std::string_view>) {
      nlohmann::json a = nlohmann::json::array();
      for (const auto& e : v) a.push_back(convert(e));
      return a;
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<int>(v);
    } else {
      return nlohmann::json(v);
    }
  }
  template <class P>
  static nlohmann::json convertHandle(P* target);

  std::string wanted_;
  nlohmann::json values_ = nlohmann::json::object();
};

nlohmann::json handleTargetJson(const GameObject* object);
template <class P>
nlohmann::json FieldList::convertHandle(P* target) {
  if (!target) return nullptr;
  if constexpr (std::is_base_of_v<GameObject, P>) {
    return handleTargetJson(target);
  } else {
    return handleTargetJson(&target->gameObject());
  }
}

}  // namespace fm
