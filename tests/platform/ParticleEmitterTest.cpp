// Particles fly, fall and fade out over their lifetime and then hide; a full pool throws its oldest
// again; an emitter without a mesh throws nothing; the particles go with their emitter. A texture
// scroller slides its material's texture and wraps the offset.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TextureScroller.h"

namespace fm {
namespace {

constexpr double kFrame = 1.0 / 60;

MeshPtr tinyMesh() {
  std::vector<MeshVertex> v(3);
  v[1].position = {1, 0, 0};
  v[2].position = {0, 1, 0};
  return std::make_shared<Mesh>("tri", v, std::vector<std::uint32_t>{0, 1, 2});
}

std::vector<GameObject*> particles(Engine& e) {
  std::vector<GameObject*> out;
  for (GameObject* o : e.objects())
    if (o->name() == "sprayParticle" && !o->destroyed()) out.push_back(o);
  return out;
}

struct ParticleWorld {
  Engine engine;
  ParticleEmitter* spray = nullptr;
  ParticleWorld() {
    spray = engine.createObject("spray")->addComponent<ParticleEmitter>();
    spray->mesh = tinyMesh();
    spray->lifetime = 1;
    spray->startSize = 0.2f;
    spray->endSize = 1.0f;
    spray->capacity = 8;
    engine.runFrame(kFrame);
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine.runFrame(kFrame);
  }
};

TEST(ParticleEmitterTest, ParticlesFlyFallGrowFadeAndHide) {
  ParticleWorld w;
  w.spray->emit({0, 10, 0}, {2, 0, 0});
  ASSERT_EQ(w.spray->alive(), 1);
  GameObject* p = particles(w.engine).at(0);
  EXPECT_TRUE(p->activeSelf());
  EXPECT_NEAR(p->transform().localScale().x, 0.2f, 1e-4f);
  w.seconds(0.5);
  const glm::vec3 at = p->transform().position();
  EXPECT_NEAR(at.x, 1.0f, 0.05f);
  EXPECT_NEAR(at.y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_NEAR(p->transform().localScale().x, 0.6f, 0.03f);
  const float alpha = p->getComponent<MeshRenderer>()->material()->color.a;
  EXPECT_NEAR(alpha, 0.5f, 0.03f);
  w.seconds(0.6);
  EXPECT_EQ(w.spray->alive(), 0);
  EXPECT_FALSE(p->activeSelf());
}

TEST(ParticleEmitterTest, AFullPoolThrowsItsOldestAgainAndNoMeshThrowsNothing) {
  ParticleWorld w;
  w.spray->burst({0, 0, 0}, 20, 3, 1, 2);
  EXPECT_EQ(w.spray->alive(), 8);
  EXPECT_EQ(particles(w.engine).size(), 8u);
  ParticleEmitter* bare = w.engine.createObject("bare")->addComponent<ParticleEmitter>();
  bare->emit({0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(bare->alive(), 0);
  // The particles go with their emitter.
  w.engine.destroy(&w.spray->gameObject());
  w.engine.runFrame(kFrame);
  EXPECT_TRUE(particles(w.engine).empty());
}

TEST(ParticleEmitterTest, ATextureScrollerSlidesAndWrapsItsMaterial) {
  Engine engine;
  auto* scroller = engine.createObject("water")->addComponent<TextureScroller>();
  scroller->material = makeMaterial({1, 1, 1, 1});
  scroller->velocity = {0.3f, -0.2f};
  for (int i = 0; i < 240; ++i) engine.runFrame(kFrame);  // 4 s
  const glm::vec2 offset = scroller->material->textureOffset;
  EXPECT_NEAR(offset.x, 0.2f, 0.01f);  // 1.2 wrapped
  EXPECT_NEAR(offset.y, 0.2f, 0.01f);  // -0.8 wrapped
  scroller->material.reset();
  engine.runFrame(kFrame);  // no material: nothing to do, no harm
}

}  // namespace
}  // namespace fm
