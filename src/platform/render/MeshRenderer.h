// Draws a mesh at its object's transform with a material. Hidden when disabled or when its object
// is not active in the scene.
#pragma once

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

  void awake() override;
  void describe(FieldList& fields) const override;

 private:
  MeshPtr mesh_;
  MaterialPtr material_;
  bool castShadows_ = true;
};

}  // namespace fm
