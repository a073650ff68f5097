/*
 * Ties a mesh and material to an object and caches what drawing needs from its transform. Waking
 * registers the renderer with the engine's RenderWorld. Skinning keeps joints and inverse bind
 * matrices as a matched pair, which the pose calculation relies on when it indexes both.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace fm {

const MaterialPtr& MeshRenderer::material() const {
  static const MaterialPtr kWhite = std::make_shared<Material>();
  return material_ ? material_ : kWhite;
}

void MeshRenderer::setSkin(std::vector<Handle<GameObject>> joints,
                           std::shared_ptr<const std::vector<glm::mat4>> inverseBind) {
  if (!inverseBind || inverseBind->size() != joints.size()) {
    joints_.clear();
    inverseBind_.reset();
    return;
  }
  joints_ = std::move(joints);
  inverseBind_ = std::move(inverseBind);
}

bool MeshRenderer::jointMatrices(std::vector<glm::mat4>& out) const {
  out.assign(joints_.size(), glm::mat4(1));
  const glm::mat4 toLocal = transform().worldToLocalMatrix();
  for (std::size_t j = 0; j < joints_.size(); ++j) {
    GameObject* joint = joints_[j].get();
    if (!joint) {
      out.assign(joints_.size(), glm::mat4(1));
      return false;
    }
    // Applied right to left: bind pose into the joint's axes, out to the world by its current
    // pose, then back into this object's axes.
    out[j] = toLocal * joint->transform().localToWorldMatrix() * (*inverseBind_)[j];
  }
  return true;
}

const glm::mat4& MeshRenderer::worldMatrix() const {
  const std::uint64_t stamp = transform().hierarchyStamp();
  if (stamp != worldStamp_ || worldStamp_ == 0) {
    const glm::mat4 world = transform().localToWorldMatrix();
    // Compared before world_ is overwritten. If the stamp goes from 7 to 9 but the matrix comes
    // out equal, worldStamp_ becomes 9 and movedStamp_ stays 7.
    if (world != world_ || worldStamp_ == 0) movedStamp_ = stamp;
    world_ = world;
    worldStamp_ = stamp;
  }
  return world_;
}

void MeshRenderer::awake() {
  RenderWorld::of(engine()).add(this);
}

void MeshRenderer::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("mesh", mesh_ ? mesh_->name() : std::string());
  fields.add("material", material()->name);
  fields.add("texture", material()->mainTexture ? material()->mainTexture->name() : std::string());
  fields.add("castShadows", castShadows_);
}

}  // namespace fm
