/*
 * Turns each requested shape into a child object of a model tree. The shape methods pick a shared
 * unit mesh and hand it to part(), which has group() create and place the object, then sizes it
 * and adds its renderer. A null parent falls back to the root in group(), so the other methods
 * just pass it through.
 */
#include "content/meshes/ModelBuilder.h"

#include "content/meshes/MeshBuilder.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace fm {

GameObject* ModelBuilder::group(std::string name, const glm::vec3& position, const glm::vec3& euler,
                                GameObject* parent) {
  GameObject* o = engine_.createObject(std::move(name), parent ? parent : root_);
  o->transform().setLocalPosition(position);
  o->transform().setLocalEulerAngles(euler);
  return o;
}

GameObject* ModelBuilder::part(std::string name, MeshPtr mesh, MaterialPtr material,
                               const glm::vec3& position, const glm::vec3& scale, const glm::vec3& euler,
                               GameObject* parent) {
  GameObject* o = group(std::move(name), position, euler, parent);
  // Objects hung under this one take on its scale too, so children of a part sized {1.2, 1, 2.4}
  // are stretched by it; group() sets no scale and suits pivots.
  o->transform().setLocalScale(scale);
  o->addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

GameObject* ModelBuilder::box(std::string name, MaterialPtr material, const glm::vec3& position,
                              const glm::vec3& size, const glm::vec3& euler, GameObject* parent) {
  return part(std::move(name), MeshBuilder::unitBox(), std::move(material), position, size, euler, parent);
}

GameObject* ModelBuilder::cylinder(std::string name, MaterialPtr material, const glm::vec3& position,
                                   const glm::vec3& size, const glm::vec3& euler, GameObject* parent) {
  return part(std::move(name), MeshBuilder::unitCylinder(), std::move(material), position, size, euler,
              parent);
}

GameObject* ModelBuilder::sphere(std::string name, MaterialPtr material, const glm::vec3& position,
                                 const glm::vec3& size, const glm::vec3& euler, GameObject* parent) {
  return part(std::move(name), MeshBuilder::unitSphere(), std::move(material), position, size, euler, parent);
}

// The caps stretch with the length and stay round only when size.y is twice size.x and size.z:
// {0.4, 1.2, 0.4} gives caps 0.3 m high on a 0.2 m radius.
GameObject* ModelBuilder::capsule(std::string name, MaterialPtr material, const glm::vec3& position,
                                  const glm::vec3& size, const glm::vec3& euler, GameObject* parent) {
  // The unit capsule is 2 m long: halve the length so `size` is the whole capsule.
  return part(std::move(name), MeshBuilder::unitCapsule(), std::move(material), position,
              {size.x, size.y * 0.5f, size.z}, euler, parent);
}

// `position` is the middle of the height, not the base: an upright cone 1 m tall standing on y = 0
// needs y = 0.5.
GameObject* ModelBuilder::cone(std::string name, MaterialPtr material, const glm::vec3& position,
                               const glm::vec3& size, const glm::vec3& euler, GameObject* parent) {
  return part(std::move(name), MeshBuilder::unitCone(), std::move(material), position, size, euler, parent);
}

}  // namespace fm
