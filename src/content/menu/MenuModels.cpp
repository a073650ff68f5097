/*
 * Builds the vehicles of the menu scene in two ways. The garage's and the player's vehicles are
 * made at once under a given holder, while the street's cars come as templates whose builder makes
 * a car when it is run. A street car is assembled from the traffic kit when its node can be found
 * there, and otherwise from plain boxes and cylinders.
 */
#include "content/menu/MenuModels.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/ModelBuilder.h"
#include "content/vehicles/VehicleModels.h"
#include "content/vehicles/VehicleVariants.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"

namespace fm {

namespace {

glm::vec4 opaque(const glm::vec3& c) { return {c, 1}; }

// The function-local static is made on first use and then shared by all the box-built cars.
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
  // The holder's rotation H times inverse(H) times the facing leaves just the facing. Only the
  // holder's local rotation is undone, so a turned parent above it would still show.
  model->transform().setLocalRotation(glm::inverse(holder.transform().localRotation()) *
                                      quatFromEuler({0, facingYaw, 0}));
  model->transform().setLocalScale(glm::vec3(scale));
  return buildVehicleModel(engine, *model, mode, variant);
}

Template streetCarTemplate(int index) {
  static constexpr std::array<glm::vec3, 4> kPaint{
      {{0.75f, 0.12f, 0.10f}, {0.92f, 0.92f, 0.90f}, {0.15f, 0.25f, 0.55f}, {0.95f, 0.75f, 0.10f}}};
  // The city's traffic: hatchback, taxi, van and bus.
  static const char* const kKitNodes[4] = {"car_hatchback", "car_taxi", "car_van", "car_bus"};
  // Wraps any index into 0..3, negative ones too: -1 gives 3 and 5 gives 1.
  const int i = ((index % 4) + 4) % 4;
  return Template("streetcar" + std::to_string(i), [i](Engine& e) {
    GameObject* root = e.createObject("streetcar" + std::to_string(i));
    const ModelPtr kit = ModelLibrary::of(e).find("traffic_cars");
    // A kit that did not load gives -1, like a node that is not found, and leads to the box-built
    // car below.
    const int node = kit->loaded() ? kit->findNode(kKitNodes[i]) : -1;
    if (node >= 0 && kit->nodes()[node].mesh >= 0) {
      // The kit's meshes and materials as they are, so the street's cars draw with the city's.
      auto show = [&](GameObject& holder, int mesh) {
        for (const ModelPart& part : kit->meshes()[mesh].parts)
          e.createObject(holder.name() + "." + part.material->name, &holder)
              ->addComponent<MeshRenderer>(part.mesh, part.material);
      };
      show(*e.createObject(kKitNodes[i], root), kit->nodes()[node].mesh);
      for (int child : kit->nodes()[node].children) {
        if (kit->nodes()[child].mesh < 0) continue;
        GameObject* wheel = e.createObject("wheel", root);
        // Takes only the translation column of the node's matrix; its rotation and scale are not
        // carried over.
        wheel->transform().setLocalPosition(glm::vec3(kit->nodeMatrix(child)[3]));
        show(*wheel, kit->nodes()[child].mesh);
      }
      return root;
    }
    ModelBuilder m(e, root);
    const MaterialPtr paint = makeMaterial(opaque(kPaint[i]), nullptr, "carpaint" + std::to_string(i));
    const MaterialPtr glass = makeMaterial({0.35f, 0.45f, 0.55f, 1}, nullptr, "carglass");
    m.box("body", paint, {0, 0.6f, 0}, {1.8f, 0.7f, 4.2f});
    m.box("cabin", paint, {0, 1.2f, -0.2f}, {1.6f, 0.6f, 2.2f});
    // Wider than the cabin by 0.04 but shorter, so the glass shows at the sides only.
    m.box("windows", glass, {0, 1.2f, -0.2f}, {1.64f, 0.45f, 2.0f});
    for (float x : {-0.85f, 0.85f})
      for (float z : {-1.35f, 1.35f}) m.cylinder("wheel", rubber(), {x, 0.33f, z}, {0.66f, 0.25f, 0.66f}, {0, 0, 90});
    m.box("lights", lamp(), {0, 0.65f, 2.11f}, {1.4f, 0.15f, 0.04f});
    return root;
  });
}

}  // namespace fm
