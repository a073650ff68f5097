/*
 * Picks the model file for a mode, instantiates it and recolours it by material name, or builds a
 * plain box when the model can't be used. Either way the caller gets an object "body" wearing the
 * variant's paint texture.
 */
#include "content/vehicles/VehicleModels.h"

#include "content/textures/ProceduralTextures.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"

namespace fm {

namespace {

// Every renderer under `root` whose material is named `name`.
template <class F>
void forMaterial(GameObject& root, std::string_view name, F&& f) {
  // Checks the root's own renderer before descending, so the paintwork on "body" itself is
  // reached.
  if (auto* r = root.getComponent<MeshRenderer>(); r && r->material()->name == name) f(*r->material());
  for (Transform* child : root.transform().children()) forMaterial(child->gameObject(), name, f);
}

}  // namespace

const char* vehicleModelName(VehicleMode mode) {
  return mode == VehicleMode::City ? "rickshaw_city" : "rickshaw_offroad";
}

GameObject* buildVehicleModel(Engine& engine, GameObject& parent, VehicleMode mode, const VehicleVariant& variant) {
  const ModelPtr model = ModelLibrary::of(engine).find(vehicleModelName(mode));
  const TexturePtr paintTexture = ProceduralTextures::vehicleBody(variant);
  // A model that loads but has no "body" node also gets the box, which keeps a negative index out
  // of the lookup below.
  if (!model->loaded() || model->findNode("body") < 0) {
    // The stand-in: a box about the vehicle's size, still a repaintable "body".
    GameObject* body = engine.createObject("body", &parent);
    body->transform().setLocalPosition({0, 0.9f, 0});
    body->transform().setLocalScale({1.2f, 1.4f, 2.5f});
    const MeshPtr box = Model::standIn(model->source(), model->error())->meshes().front().parts.front().mesh;
    body->addComponent<MeshRenderer>(box, makeMaterial({1, 1, 1, 1}, paintTexture, "paint"));
    return body;
  }
  std::vector<GameObject*> objects;
  model->instantiateInto(engine, parent, &objects);
  // The list is indexed by node number, so it must hold the created objects in the model's node
  // order.
  GameObject* body = objects[model->findNode("body")];
  forMaterial(*body, "paint", [&](Material& m) { m.mainTexture = paintTexture; });
  forMaterial(*body, "trim", [&](Material& m) { m.color = glm::vec4(variant.trim, 1); });
  return body;
}

}  // namespace fm
