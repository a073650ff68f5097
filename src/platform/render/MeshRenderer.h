// Draws a mesh at its object's transform with a material. Hidden when disabled or when its object
// is not active in the scene.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fm {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const MeshPtr& mesh() const { return mesh_; }
  void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  // Never null: a renderer without a material draws plain white.
  const MaterialPtr& material() const;
  void setMaterial(MaterialPtr material) { material_ = std::move(material); }
  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool on) { castShadows_ = on; }

  // Skinning (set by the model loader): the objects that are the mesh's joints, in the order its
  // vertices name them, and each joint's inverse bind matrix (from this object's axes in the bind
  // pose into the joint's).
  void setSkin(std::vector<Handle<GameObject>> joints, std::shared_ptr<const std::vector<glm::mat4>> inverseBind);
  bool skinned() const { return !joints_.empty(); }
  const std::vector<Handle<GameObject>>& joints() const { return joints_; }
  // The joints' matrices for the current pose, in this object's own axes: what moves a bind-pose
  // vertex to where it is now. False (and `out` the identities) when a joint is gone.
  bool jointMatrices(std::vector<glm::mat4>& out) const;
  // The object's local-to-world matrix, worked out again only after its transform or a parent's
  // changed: most of what a scene draws (terrain, props, buildings) never moves.
  const glm::mat4& worldMatrix() const;
  // The hierarchy stamp at which worldMatrix() last came out different (as of its last call): what
  // has not moved since an earlier frame's Transform::latestStamp() has stood still since then.
  std::uint64_t movedStamp() const { return movedStamp_; }

  void awake() override;
  void describe(FieldList& fields) const override;

 private:
  MeshPtr mesh_;
  MaterialPtr material_;
  bool castShadows_ = true;
  std::vector<Handle<GameObject>> joints_;
  std::shared_ptr<const std::vector<glm::mat4>> inverseBind_;
  mutable glm::mat4 world_{1};
  mutable std::uint64_t worldStamp_ = 0;  // the hierarchy stamp world_ was worked out at; 0: never
  mutable std::uint64_t movedStamp_ = 0;
};

}  // namespace fm
