// A renderer keeps its object's world matrix between frames: it must follow every change of the
// object and of any parent, whichever way it comes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace fm {
namespace {

// The changes run in order on one scene and pile up, so each step starts from the state the
// previous one left. No frame is run in between: the renderer must notice a change as soon as its
// matrix is asked for.
TEST(MeshRendererTest, WorldMatrixFollowsEveryMoveOfItsObjectAndItsParents) {
  Engine engine;
  GameObject* grandparent = engine.createObject("grandparent");
  GameObject* parent = engine.createObject("parent", grandparent);
  GameObject* other = engine.createObject("other");
  GameObject* object = engine.createObject("object", parent);
  other->transform().setPosition({50, 0, 0});
  // Added before any change, so a matrix it stored early has every chance to go stale.
  auto* renderer = object->addComponent<MeshRenderer>();
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"nothing yet", [] {}},
      {"its own position", [&] { object->transform().setLocalPosition({1, 2, 3}); }},
      {"its own scale", [&] { object->transform().setLocalScale({2, 1, 1}); }},
      {"the parent's rotation", [&] { parent->transform().setLocalEulerAngles({0, 90, 0}); }},
      {"the grandparent's position", [&] { grandparent->transform().setPosition({0, 10, 0}); }},
      {"a new parent", [&] { object->transform().setParent(&other->transform(), false); }},
      {"the old parent's move, which no longer counts", [&] { parent->transform().setPosition({-9, 0, 0}); }},
      {"the new parent's move", [&] { other->transform().setPosition({0, 0, 20}); }},
      {"its world rotation", [&] { object->transform().setRotation(glm::quat(glm::vec3(0.3f, 0, 0))); }},
  };
  for (const auto& c : changes) {
    c.apply();
    // Worked out from the transform after each change. Once the object has its new parent, moving
    // the old one leaves this value alone, which exposes a renderer still following the former
    // chain.
    const glm::mat4 expected = object->transform().localToWorldMatrix();
    // glm indexes a matrix by column first, then row.
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(renderer->worldMatrix()[col][row], expected[col][row], 1e-5f) << "after " << c.change;
  }
}

}  // namespace
}  // namespace fm
