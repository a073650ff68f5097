// The loading card: over a dim that lets the game show through (never a black screen), the title,
// a tip, and a wheel that keeps turning in real time while the game stands still.
#include "content/overlays/LoadingCard.h"

#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fm {
namespace {

TEST(LoadingCardTest, ADimmedCardWithItsTextATipAndAWheelThatTurnsAtTimeScaleZero) {
  OverlayWorld w;
  GameObject* root = w.engine.instantiate("Menu/Loading");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "Loading");
  const Image* dim = w.engine.findByName("Background")->getComponent<Image>();
  ASSERT_TRUE(dim);
  EXPECT_LT(dim->color().a, 0.85f) << "the last frame shows through";
  EXPECT_GT(dim->color().a, 0.5f);
  EXPECT_EQ(w.engine.findByName("LoadingText")->getComponent<Text>()->text(), "Loading...");
  EXPECT_GT(w.engine.findByName("Tip")->getComponent<Text>()->text().size(), 10u);

  w.engine.setTimeScale(0);
  w.frames(1);
  auto* card = root->getComponent<LoadingCard>();
  ASSERT_TRUE(card && !card->spokes.empty());
  const glm::vec2 before = card->spokes.front().dot->anchoredPosition();
  w.frames(20);
  const glm::vec2 after = card->spokes.front().dot->anchoredPosition();
  EXPECT_GT(glm::length(after - before), 2.0f) << "the wheel turns while the game is paused";
  EXPECT_NEAR(glm::length(after - card->hub), glm::length(before - card->hub), 0.01f) << "round its hub";
}

TEST(LoadingCardTest, EachCardShowsTheNextTip) {
  OverlayWorld w;
  ASSERT_TRUE(w.engine.instantiate("Menu/Loading"));
  const std::string first = w.engine.findByName("Tip")->getComponent<Text>()->text();
  w.engine.destroy(w.engine.findWithTag("Loading"));
  w.frames(1);
  w.engine.instantiate("Menu/Loading");
  EXPECT_NE(w.engine.findByName("Tip")->getComponent<Text>()->text(), first);
}

}  // namespace
}  // namespace fm
