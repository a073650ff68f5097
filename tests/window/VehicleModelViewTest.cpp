// The rickshaw models as the garage shows them: every variant of both modes side by side, each
// wearing its own body paint, with the trim in the variant's colour.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/meshes/MeshBuilder.h"
#include "content/textures/ProceduralTextures.h"
#include "content/vehicles/VehicleModels.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"

namespace fm::test {
namespace {

constexpr float kSpacing = 2.4f;

// Both modes' variants in a row along x, seen from their left side.
void buildRow(Engine& e) {
  RenderSettings::of(e).setSkyColor({0.25f, 0.45f, 0.90f});
  ProceduralTextures::registerAll(TextureLibrary::of(e));
  GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({45, 60, 0});
  sun->addComponent<Light>()->setShadows(false);
  GameObject* ground = e.createObject("Ground");
  ground->addComponent<MeshRenderer>(MeshBuilder().plane({200, 200}, 2).build("ground"),
                                     makeMaterial({0.35f, 0.5f, 0.3f, 1}));
  int slot = 0;
  for (VehicleMode mode : {VehicleMode::Offroad, VehicleMode::City})
    for (const VehicleVariant& v : vehicleVariants(mode)) {
      GameObject* holder = e.createObject(std::string("show_") + std::string(v.name));
      holder->transform().setPosition({(slot++ - 2.5f) * kSpacing, 0, 0});
      holder->transform().setEulerAngles({0, 90, 0});  // front toward +x: the camera sees the left side
      buildVehicleModel(e, *holder, mode, v);
    }
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 2.2f, -11});
  cam->transform().lookAt({0, 0.9f, 0});
  cam->addComponent<Camera>()->setFieldOfView(55);
}

class VehicleModelViewTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = buildRow;
    WindowTest::SetUp();
    if (!engine) return;
    runFrames(2);
  }
};

TEST_F(VehicleModelViewTest, EachVariantWearsItsOwnPaint) {
  const Picture p = capture();
  Camera* camera = Camera::main(*engine);
  int slot = 0;
  for (VehicleMode mode : {VehicleMode::Offroad, VehicleMode::City})
    for (const VehicleVariant& v : vehicleVariants(mode)) {
      // The side panel of the tub, below the seat: the body colour, lit from the front-left.
      const float x = (slot++ - 2.5f) * kSpacing;
      const glm::vec3 s = camera->worldToScreenPoint({x - 0.45f, 0.6f, -0.5f});
      const int px = int(s.x), py = p.height - 1 - int(s.y);
      // The most body-coloured pixel around there: its hue is the paint's.
      const glm::vec3 want = glm::normalize(v.body + glm::vec3(0.02f));
      float best = -1;
      for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
          const glm::vec3 c = glm::vec3(p.at(px + dx, py + dy)) + glm::vec3(5);
          best = std::max(best, glm::dot(glm::normalize(c), want));
        }
      EXPECT_GT(best, 0.985f) << v.name;
    }
}

}  // namespace
}  // namespace fm::test
