/*
 * Leaf conversions used by FieldList::convert: a vector becomes a three-number array, and objects
 * are written by name, never expanded.
 */
#include "platform/core/FieldList.h"

#include "platform/core/GameObject.h"

namespace fm {

nlohmann::json toJson(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json toJson(const GameObject* object) {
  if (!object) return nullptr;
  return object->name();
}

nlohmann::json handleTargetJson(const GameObject* object) { return toJson(object); }

}  // namespace fm
