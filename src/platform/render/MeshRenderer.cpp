#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderWorld.h"

namespace fm {

const MaterialPtr& MeshRenderer::material() const {
  static const MaterialPtr kWhite = std::make_shared<Material>();
  return material_ ? material_ : kWhite;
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
