#include "content/vehicles/VehicleModels.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/textures/ProceduralTextures.h"
#include "platform/core/Engine.h"
#include "platform/kit/VehicleTuning.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

GameObject* findUnder(GameObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (Transform* child : root.transform().children())
    if (GameObject* found = findUnder(child->gameObject(), name)) return found;
  return nullptr;
}

// Where an object is in the vehicle's axes.
glm::vec3 inVehicle(GameObject& vehicle, GameObject& o) {
  return vehicle.transform().inverseTransformPoint(o.transform().position());
}

TEST(VehicleModelsTest, EveryVariantOfBothModesHasItsPaintTrimAndMovingParts) {
  for (VehicleMode mode : {VehicleMode::Offroad, VehicleMode::City}) {
    const VehicleTuning tuning = mode == VehicleMode::City ? VehicleTuning::autoRickshaw() : VehicleTuning::offroadRickshaw();
    for (const VehicleVariant& v : vehicleVariants(mode)) {
      SCOPED_TRACE(std::string(v.name));
      Engine e;
      GameObject* vehicle = e.createObject("vehicle");
      e.createObject("first", vehicle);
      GameObject* body = buildVehicleModel(e, *vehicle, mode, v);
      ASSERT_TRUE(ModelLibrary::of(e).find(vehicleModelName(mode))->loaded());
      // After what the vehicle already had, and repaintable: its own renderer wears the body texture.
      EXPECT_EQ(vehicle->child(0)->name(), "first");
      EXPECT_EQ(vehicle->child(1), body);
      EXPECT_EQ(body->name(), "body");
      auto* paint = body->getComponent<MeshRenderer>();
      ASSERT_TRUE(paint);
      ASSERT_TRUE(paint->material()->mainTexture);
      EXPECT_EQ(paint->material()->mainTexture->name(), "body_" + std::string(v.name));
      int trims = 0;
      for (MeshRenderer* r : body->getComponentsInChildren<MeshRenderer>())
        if (r->material()->name == "trim") {
          ++trims;
          EXPECT_EQ(glm::vec3(r->material()->color), v.trim);
        }
      EXPECT_GT(trims, 0);
      // The parts the rotators turn, each its own object, and the wheels on the kit's axles.
      for (const char* name : {"handlebar", "hand_left", "hand_right", "driver", "seat1", "seat2"})
        EXPECT_TRUE(findUnder(*body, name)) << name;
      const struct {
        const char* name;
        glm::vec3 at;
      } wheels[] = {{"wheel_front", {0, tuning.wheelRadius, tuning.frontAxle}},
                    {"wheel_rear_left", {-tuning.rearTrack / 2, tuning.wheelRadius, tuning.rearAxle}},
                    {"wheel_rear_right", {tuning.rearTrack / 2, tuning.wheelRadius, tuning.rearAxle}}};
      for (const auto& w : wheels) {
        GameObject* o = findUnder(*body, w.name);
        ASSERT_TRUE(o) << w.name;
        EXPECT_LT(glm::distance(inVehicle(*vehicle, *o), w.at), 0.01f) << w.name;
        // The wheel's mesh is under it, centred on it, axle along x: as wide as the tyre, as tall as the wheel.
        auto renderers = o->getComponentsInChildren<MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        const Mesh& mesh = *renderers[0]->mesh();
        const glm::vec3 size = mesh.boundsMax() - mesh.boundsMin();
        EXPECT_NEAR(size.y, tuning.wheelRadius * 2, 0.03f) << w.name;
        EXPECT_NEAR(size.z, tuning.wheelRadius * 2, 0.03f) << w.name;
        EXPECT_LT(size.x, 0.25f) << w.name;
      }
      // The hands hold the grips: ahead of the driver, either side of the handlebar.
      const glm::vec3 bar = inVehicle(*vehicle, *findUnder(*body, "handlebar"));
      const glm::vec3 left = inVehicle(*vehicle, *findUnder(*body, "hand_left"));
      const glm::vec3 right = inVehicle(*vehicle, *findUnder(*body, "hand_right"));
      EXPECT_LT(left.x, -0.2f);
      EXPECT_GT(right.x, 0.2f);
      EXPECT_NEAR(left.z, bar.z, 0.1f);
      EXPECT_NEAR(left.y, bar.y, 0.1f);
    }
  }
}

TEST(VehicleModelsTest, MissingModelLeavesARepaintableBox) {
  Engine e;
  ModelLibrary::of(e).setDirectories({std::filesystem::temp_directory_path() / "fm-no-models-here"});
  GameObject* vehicle = e.createObject("vehicle");
  const VehicleVariant& v = vehicleVariants(VehicleMode::Offroad)[1];
  GameObject* body = buildVehicleModel(e, *vehicle, VehicleMode::Offroad, v);
  EXPECT_EQ(body->name(), "body");
  auto* paint = body->getComponent<MeshRenderer>();
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->material()->mainTexture->name(), "body_" + std::string(v.name));
  bool reported = false;
  for (const std::string& line : e.log().lines())
    reported |= line.rfind("error:", 0) == 0 && line.find("rickshaw_offroad.glb") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace fm
