// A skinned person as the renderer draws it: walking moves the feet on screen (the skin follows the
// joints the clip turns), standing idle leaves them where they are, and the sun's shadow of the
// legs moves with them (the shadow map draws the posed figure too).
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "content/meshes/MeshBuilder.h"
#include "content/passengers/PassengerTemplates.h"
#include "content/textures/ProceduralTextures.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"

namespace fm::test {
namespace {

void buildStreet(Engine& e) {
  RenderSettings::of(e).setSkyColor({0.25f, 0.45f, 0.90f});
  ProceduralTextures::registerAll(TextureLibrary::of(e));
  GameObject* sun = e.createObject("Sun");
  sun->transform().setEulerAngles({60, 30, 0});
  sun->addComponent<Light>();
  e.createObject("Ground")->addComponent<MeshRenderer>(MeshBuilder().plane({60, 60}, 2).build("ground"),
                                                        makeMaterial({0.5f, 0.5f, 0.45f, 1}));
  GameObject* walker = e.instantiate(pedestrianTemplate(0));
  walker->setName("walker");
  walker->transform().setEulerAngles({0, 90, 0});  // walking toward +x, seen from its left
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 1.0f, -4.5f});
  cam->transform().lookAt({0, 0.8f, 0});
  cam->addComponent<Camera>()->setFieldOfView(45);
}

class SkinnedPersonViewTest : public WindowTest {
 protected:
  void SetUp() override {
    scene = buildStreet;
    WindowTest::SetUp();
    if (!engine) return;
    walker = engine->findWithTag("pedestrian");
  }
  // Mean absolute difference per channel over the picture of a world box seen from the camera:
  // by default the strip from the ground to knee height across the figure's width.
  double feetChange(const Picture& a, const Picture& b, glm::vec3 boxLo = {-0.8f, 0, 0},
                    glm::vec3 boxHi = {0.8f, 0.45f, 0}) {
    Camera* camera = Camera::main(*engine);
    const glm::vec3 lo = camera->worldToScreenPoint(boxLo);
    const glm::vec3 hi = camera->worldToScreenPoint(boxHi);
    const int x0 = int(std::min(lo.x, hi.x)), x1 = int(std::max(lo.x, hi.x));
    const int y0 = a.height - 1 - int(hi.y), y1 = a.height - 1 - int(lo.y);
    double sum = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
        sum += d.r + d.g + d.b;
        n += 3;
      }
    return n ? sum / n : 0;
  }
  GameObject* walker = nullptr;
};

TEST_F(SkinnedPersonViewTest, WalkClipMovesTheFeetAndIdleKeepsThemStill) {
  ASSERT_TRUE(walker);
  auto* animator = walker->getComponent<Animator>();
  // The walker's own stride would carry it off: keep it in place by walking in place (no path,
  // no vehicle: the pose alone moves).
  animator->setBool("walk", true);
  runFrames(20);
  const Picture a = capture();
  runFrames(10);  // half a step cycle (1.6 cycles a second)
  const Picture b = capture();
  const double walking = feetChange(a, b);

  animator->setBool("walk", false);
  animator->setBool("idle", true);
  runFrames(30);
  const Picture c = capture();
  runFrames(10);
  const Picture d = capture();
  const double standing = feetChange(c, d);
  EXPECT_GT(walking, 4.0) << "the feet do not move while walking";
  EXPECT_LT(standing, walking * 0.2) << "the feet move while standing";
}

TEST_F(SkinnedPersonViewTest, ShadowOfTheLegsMovesWithThem) {
  ASSERT_TRUE(walker);
  // A low sun from behind the walker: its shadow falls ahead of it, on the ground to the right of
  // the figure in the picture, where nothing else moves.
  engine->findComponent<Light>()->transform().setEulerAngles({30, 90, 0});
  walker->getComponent<Animator>()->setBool("walk", true);
  runFrames(20);
  const Picture a = capture();
  runFrames(10);
  const Picture b = capture();
  // The ground from 0.7 m to 2.5 m ahead of the walker, half a metre either side: its shadow.
  EXPECT_GT(feetChange(a, b, {0.7f, 0, -0.5f}, {2.5f, 0, 0.5f}), 1.0) << "the shadow stands still";
}

}  // namespace
}  // namespace fm::test
