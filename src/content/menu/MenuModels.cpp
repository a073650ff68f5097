#include "content/menu/MenuModels.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/ModelBuilder.h"
#include "content/vehicles/VehicleModels.h"
#include "content/vehicles/VehicleVariants.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"

namespace fm {

namespace {

glm::vec4 opaque(const glm::vec3& c) { return {c, 1}; }

const MaterialPtr& darkTrim() {
  static const MaterialPtr m = makeMaterial({0.10f, 0.10f, 0.11f, 1}, nullptr, "menutrimdark");
  return m;
}
const MaterialPtr& rubber() {
  static const MaterialPtr m = makeMaterial({0.07f, 0.07f, 0.07f, 1}, nullptr, "menutyre");
  return m;
}
const MaterialPtr& lamp() {
  static const MaterialPtr m = [] {
    MaterialPtr l = makeMaterial({1, 0.95f, 0.75f, 1}, nullptr, "menulamp");
    l->unlit = true;
    return l;
  }();
  return m;
}

}  // namespace

GameObject* buildMenuVehicle(Engine& engine, GameObject& holder, VehicleMode mode, const VehicleVariant& variant,
                             float facingYaw, float scale) {
  // The model's rotation relative to the holder: undo the holder's turn, then face the world yaw.
  GameObject* model = engine.createObject("model", &holder);
  model->transform().setLocalRotation(glm::inverse(holder.transform().localRotation()) *
                                      quatFromEuler({0, facingYaw, 0}));
  model->transform().setLocalScale(glm::vec3(scale));
  return buildVehicleModel(engine, *model, mode, variant);
}

Template streetCarTemplate(int index) {
  static constexpr std::array<glm::vec3, 4> kPaint{{
      {0.75f, 0.12f, 0.10f}, {0.92f, 0.92f, 0.90f}, {0.15f, 0.25f, 0.55f}, {0.95f, 0.75f, 0.10f}}};
  const int i = ((index % 4) + 4) % 4;
  return Template("streetcar" + std::to_string(i), [i](Engine& e) {
    GameObject* root = e.createObject("streetcar" + std::to_string(i));
    ModelBuilder m(e, root);
    const MaterialPtr paint = makeMaterial(opaque(kPaint[i]), nullptr, "carpaint" + std::to_string(i));
    const MaterialPtr glass = makeMaterial({0.35f, 0.45f, 0.55f, 1}, nullptr, "carglass");
    m.box("body", paint, {0, 0.6f, 0}, {1.8f, 0.7f, 4.2f});
    m.box("cabin", paint, {0, 1.2f, -0.2f}, {1.6f, 0.6f, 2.2f});
    m.box("windows", glass, {0, 1.2f, -0.2f}, {1.64f, 0.45f, 2.0f});
    for (float x : {-0.85f, 0.85f})
      for (float z : {-1.35f, 1.35f}) m.cylinder("wheel", rubber(), {x, 0.33f, z}, {0.66f, 0.25f, 0.66f}, {0, 0, 90});
    m.box("lights", lamp(), {0, 0.65f, 2.11f}, {1.4f, 0.15f, 0.04f});
    return root;
  });
}

Template streetPedestrianTemplate() {
  return Template("streetpedestrian", [](Engine& e) {
    GameObject* root = e.createObject("pedestrian");
    static const std::shared_ptr<AnimatorController> walking = [] {
      auto c = std::make_shared<AnimatorController>("street", "walk");
      return c;
    }();
    root->addComponent<Animator>()->setRuntimeAnimatorController(walking);
    GameObject* body = e.createObject("body", root);
    ModelBuilder m(e, body);
    const MaterialPtr clothes = makeMaterial({1, 1, 1, 1}, TextureLibrary::of(e).find("clothes0", &e.log()), "streetclothes");
    const MaterialPtr skin = makeMaterial({0.78f, 0.58f, 0.42f, 1}, nullptr, "streetskin");
    m.capsule("torso", clothes, {0, 1.15f, 0}, {0.45f, 0.35f, 0.3f});
    m.sphere("head", skin, {0, 1.65f, 0}, {0.24f, 0.26f, 0.24f});
    for (float x : {-0.12f, 0.12f}) m.capsule("leg", darkTrim(), {x, 0.45f, 0}, {0.14f, 0.45f, 0.14f});
    return root;
  });
}

}  // namespace fm
