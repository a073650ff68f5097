// The chase camera never stands inside a wall: with the rickshaw backed up against a building, the
// camera comes in along its line to the vehicle, and the rickshaw's pixels lie over its projected
// box; driven clear of the wall, the camera goes back out to its own distance.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/SmooothFollow.h"

namespace fm::test {
namespace {

class CameraClearanceViewTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = [](Engine& e) {
      registerContent(e);
      e.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
      constants::scenetoload = 1;
      e.loadScene(1);
    };
    WindowTest::SetUp();
    if (!engine) return;
    runFrames(10);
  }
  void TearDown() override {
    WindowTest::TearDown();
    constants::resetToProgramStart();
  }
  // Puts the rickshaw at rest at `at`, facing `yaw` degrees.
  void place(GameObject& vehicle, const glm::vec3& at, float yaw) {
    vehicle.transform().setPosition(at);
    vehicle.transform().setEulerAngles({0, yaw, 0});
    if (auto* rb = vehicle.getComponent<Rigidbody>()) {
      rb->setVelocity(glm::vec3(0));
      rb->setAngularVelocity(glm::vec3(0));
    }
  }
};

TEST_F(CameraClearanceViewTest, ChaseCameraBackedIntoABuildingStillSeesTheRickshaw) {
  GameObject* vehicle = engine->findWithTag("Player");
  ASSERT_TRUE(vehicle);
  GameObject* spot = engine->findByName("cityalight");  // the painted model hangs under it
  ASSERT_TRUE(spot && spot->transform().childCount() > 0);
  GameObject* model = &spot->transform().child(0)->gameObject();
  auto* chase = engine->findComponent<SmooothFollow>();
  auto* clearance = engine->findComponent<CameraClearance>();
  ASSERT_TRUE(chase && clearance);
  Camera* camera = Camera::main(*engine);
  // A building's street front: from the middle of the street between two blocks, straight across
  // the sidewalk to the first solid more than a sidewalk away.
  const PhysicsWorld* world = PhysicsWorld::find(*engine);
  ASSERT_TRUE(world);
  RaycastHit wall;
  bool found = false;
  for (float x : {-27.0f, -43.0f, -22.0f, -48.0f, 27.0f, 43.0f}) {
    if (world->raycast({x, 1.5f, 0}, {0, 0, -1}, 40, wall) && wall.distance > 9 && wall.normal.z > 0.9f) {
      found = true;
      break;
    }
  }
  ASSERT_TRUE(found) << "no building front found across the street";
  RaycastHit floor;
  ASSERT_TRUE(world->raycast(wall.point + glm::vec3(0, 3, 2.0f), {0, -1, 0}, 10, floor));
  // Backed up to the wall: its tail 0.3 m off it, facing the street; the chase camera behind it
  // (6 m back, 2.8 m up) would be inside the building.
  place(*vehicle, {wall.point.x, floor.point.y + 0.05f, wall.point.z + 1.7f}, 0);
  chase->Rotation = 0;
  runFrames(90);
  const glm::vec3 rests = vehicle->transform().position();
  ASSERT_LT(glm::length(glm::vec2(rests.x - wall.point.x, rests.z - wall.point.z - 1.7f)), 1.0f)
      << "the rickshaw stays where it was put";
  EXPECT_GT(clearance->pull(), 1.0f) << "the camera came in from the wall";
  EXPECT_GT(camera->transform().position().z, wall.point.z + 0.3f) << "the camera is in front of the wall";

  // The rickshaw's pixels: where the picture with its model differs from pictures without it.
  RenderWorld::of(*engine).sun()->setShadows(false);
  model->setActive(false);
  runFrames(1);
  const Picture without = capture();
  model->setActive(true);
  runFrames(1);
  const Picture with = capture();
  const auto differs = [](glm::ivec3 a, glm::ivec3 b) {
    return glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec3(12)));
  };
  auto* chassis = vehicle->getComponent<BoxCollider>();
  ASSERT_TRUE(chassis);
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 half = chassis->size() * 0.5f;
    const glm::vec3 corner = vehicle->transform().transformPoint(
        chassis->center() + half * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1));
    const glm::vec3 s = camera->worldToScreenPoint(corner);
    ASSERT_GT(s.z, 0) << "the rickshaw is in front of the camera";
    lo = glm::min(lo, glm::vec2(s.x, with.height - 1 - s.y));
    hi = glm::max(hi, glm::vec2(s.x, with.height - 1 - s.y));
  }
  lo = glm::max(lo, glm::vec2(0));
  hi = glm::min(hi, glm::vec2(with.width - 1, with.height - 1));
  long inside = 0, seen = 0;
  for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x, ++inside)
      seen += differs(with.at(x, y), without.at(x, y));
  ASSERT_GT(inside, 1000) << "the projected box is on the screen";
  EXPECT_GT(double(seen) / inside, 0.3) << seen << " of the box's " << inside << " pixels show the rickshaw";

  // Driven out into the street: the way is clear, and the camera goes back to its own distance.
  place(*vehicle, {wall.point.x, floor.point.y + 0.05f, wall.point.z + 14}, 0);
  runFrames(120);
  EXPECT_LT(clearance->pull(), 0.05f);
}

}  // namespace
}  // namespace fm::test
