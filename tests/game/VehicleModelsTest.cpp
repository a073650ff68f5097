#include "content/vehicles/VehicleModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "content/passengers/PassengerTemplates.h"
#include "content/textures/ProceduralTextures.h"
#include "platform/anim/Animator.h"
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

// Where every vertex of a skinned renderer is now, in `space`'s axes.
std::vector<glm::vec3> skinnedVertices(MeshRenderer& r, const Transform& space) {
  std::vector<glm::mat4> joints;
  r.jointMatrices(joints);
  const glm::mat4 toSpace = space.worldToLocalMatrix() * r.transform().localToWorldMatrix();
  std::vector<glm::vec3> out;
  const Mesh& mesh = *r.mesh();
  for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
    const VertexSkin& s = mesh.skin()[i];
    glm::mat4 m(0);
    for (int k = 0; k < 4; ++k) m += joints[s.joints[k]] * s.weights[k];
    out.push_back(glm::vec3(toSpace * m * glm::vec4(mesh.vertices()[i].position, 1)));
  }
  return out;
}

// A renderer's vertices in `space`'s axes (rigid meshes).
std::vector<glm::vec3> vertices(MeshRenderer& r, const Transform& space) {
  const glm::mat4 toSpace = space.worldToLocalMatrix() * r.transform().localToWorldMatrix();
  std::vector<glm::vec3> out;
  for (const MeshVertex& v : r.mesh()->vertices()) out.push_back(glm::vec3(toSpace * glm::vec4(v.position, 1)));
  return out;
}

// Both passengers seated as the game seats them (pinned to seat 1 and 2 at the director's 0.7,
// leaning back 19 degrees, the sit clip played): hips on the bench, every part of them inside the
// cabin's width and under the canopy, in both rickshaws.
TEST(VehicleModelsTest, SeatedPassengersSitOnTheBenchUnderTheCanopy) {
  for (VehicleMode mode : {VehicleMode::Offroad, VehicleMode::City}) {
    SCOPED_TRACE(mode == VehicleMode::City ? "city" : "offroad");
    Engine e;
    GameObject* vehicle = e.createObject("vehicle");
    GameObject* body = buildVehicleModel(e, *vehicle, mode, vehicleVariants(mode)[0]);
    // The canopy's underside and the bench's top, from the model's fixed parts: the lowest point
    // above the chassis box (the roof, the tops of its posts), and the top of the bench's front edge.
    float canopy = 1e9f, bench = -1e9f;
    for (MeshRenderer* r : body->getComponentsInChildren<MeshRenderer>())
      if (r->gameObject().name().rfind("chassis", 0) == 0)
        for (const glm::vec3& v : vertices(*r, vehicle->transform())) {
          if (v.y > 1.75f) canopy = std::min(canopy, v.y);
          if (std::abs(v.x) < 0.6f && v.y < 1.1f && v.z > -0.52f && v.z < -0.4f) bench = std::max(bench, v.y);
        }
    ASSERT_LT(canopy, 3.0f);
    ASSERT_GT(bench, 0.5f);
    const Template templates[] = {firstPassengerTemplate(), companionPassengerTemplate()};
    const char* seats[] = {"seat1", "seat2"};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(seats[k]);
      GameObject* seat = nullptr;
      for (Transform* c : body->transform().children())
        if (c->gameObject().name() == seats[k]) seat = &c->gameObject();
      ASSERT_TRUE(seat);
      GameObject* p = e.instantiate(templates[k]);
      p->transform().setLocalScale(glm::vec3(0.7f));
      p->transform().setParent(&vehicle->transform(), false);
      p->transform().setLocalPosition(vehicle->transform().inverseTransformPoint(seat->transform().position()));
      p->transform().setLocalEulerAngles({-19, 361, 0.03f});
      p->getComponent<Animator>()->setBool("sit", true);
      for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
      p->transform().setLocalEulerAngles({-19, 361, 0.03f});
      MeshRenderer* figure = nullptr;
      for (MeshRenderer* r : p->child(1)->getComponentsInChildren<MeshRenderer>())
        if (r->skinned() && !figure) figure = r;
      ASSERT_TRUE(figure);
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (MeshRenderer* r : p->child(1)->getComponentsInChildren<MeshRenderer>())
        for (const glm::vec3& v : skinnedVertices(*r, vehicle->transform())) {
          lo = glm::min(lo, v);
          hi = glm::max(hi, v);
        }
      EXPECT_LT(hi.y, canopy) << "through the canopy";
      EXPECT_GT(lo.x, -0.68f);
      EXPECT_LT(hi.x, 0.68f);
      EXPECT_GT(lo.z, -1.3f);
      // The hips: a thigh's thickness over the bench, neither sunk into it nor floating above.
      GameObject* hip = nullptr;
      const std::function<void(GameObject*)> look = [&](GameObject* o) {
        if (o->name() == "thigh_l") hip = o;
        for (Transform* c : o->transform().children()) look(&c->gameObject());
      };
      look(p->child(1));
      ASSERT_TRUE(hip);
      const float hipHeight = vehicle->transform().inverseTransformPoint(hip->transform().position()).y;
      EXPECT_NEAR(hipHeight - bench, 0.07f, 0.06f);
      p->setActive(false);
    }
  }
}

}  // namespace
}  // namespace fm
