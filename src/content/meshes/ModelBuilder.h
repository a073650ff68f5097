// Composes a model (a vehicle, a passenger, a house) as a tree of child objects, each a shared unit
// shape sized by its transform: parts keep their own objects, so wheels and handlebars can turn,
// and identical shapes across the scene batch into one instanced draw.
//
//   ModelBuilder model(engine, root);
//   model.box("body", paint, {0, 0.8f, 0}, {1.2f, 1.0f, 2.4f});
//   GameObject* wheel = model.cylinder("wheel", rubber, {0.6f, 0.3f, 1}, {0.6f, 0.2f, 0.6f}, {0, 0, 90});
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fm {

class Engine;
class GameObject;

class ModelBuilder {
 public:
  // Parts go under `root`.
  ModelBuilder(Engine& engine, GameObject* root) : engine_(engine), root_(root) {}

  // A part showing `mesh` at a local position, Euler angles (degrees) and scale, under `parent`
  // (default: the root). Returns the part's object.
  GameObject* part(std::string name, MeshPtr mesh, MaterialPtr material, const glm::vec3& position,
                   const glm::vec3& scale = glm::vec3(1), const glm::vec3& euler = glm::vec3(0),
                   GameObject* parent = nullptr);
  // Unit shapes scaled to `size` metres (a cylinder's size is diameter, height, diameter).
  GameObject* box(std::string name, MaterialPtr material, const glm::vec3& position, const glm::vec3& size,
                  const glm::vec3& euler = glm::vec3(0), GameObject* parent = nullptr);
  GameObject* cylinder(std::string name, MaterialPtr material, const glm::vec3& position,
                       const glm::vec3& size, const glm::vec3& euler = glm::vec3(0),
                       GameObject* parent = nullptr);
  GameObject* sphere(std::string name, MaterialPtr material, const glm::vec3& position, const glm::vec3& size,
                     const glm::vec3& euler = glm::vec3(0), GameObject* parent = nullptr);
  GameObject* capsule(std::string name, MaterialPtr material, const glm::vec3& position,
                      const glm::vec3& size, const glm::vec3& euler = glm::vec3(0),
                      GameObject* parent = nullptr);
  GameObject* cone(std::string name, MaterialPtr material, const glm::vec3& position, const glm::vec3& size,
                   const glm::vec3& euler = glm::vec3(0), GameObject* parent = nullptr);
  // An empty object to hang parts from (a wheel's pivot).
  GameObject* group(std::string name, const glm::vec3& position, const glm::vec3& euler = glm::vec3(0),
                    GameObject* parent = nullptr);

  GameObject* root() const { return root_; }

 private:
  Engine& engine_;
  GameObject* root_;
};

}  // namespace fm
