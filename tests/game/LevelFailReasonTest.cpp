// The fail overlay says why the level failed, from the cause recorded when the level ended, and a
// cause is shown once: a later fail overlay without a cause of its own has an empty line.
#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "missions/LevelFailReason.h"
#include "platform/ui/Text.h"

namespace fm {
namespace {

std::string reasonShown(OverlayWorld& w) {
  GameObject* overlay = w.engine.instantiate("Menu/LevelFailMenu");
  if (!overlay) return "<no overlay>";
  for (GameObject* o : w.engine.objects())
    if (o->name() == "FailReason" && o->transform().isChildOf(overlay->transform()) && !o->destroyed())
      if (auto* t = o->getComponent<Text>()) return t->text();
  return "<no line>";
}

TEST(LevelFailReasonTest, TheFailOverlaySaysWhyOnceForEachRecordedCause) {
  using Cause = LevelFailReason::Cause;
  const std::pair<Cause, const char*> cases[] = {{Cause::TimeUp, "Time is up"},
                                                 {Cause::Water, "You drove into the water"},
                                                 {Cause::Cliff, "You went over a cliff"},
                                                 {Cause::Wrecked, "Your vehicle is wrecked"}};
  for (const auto& [cause, text] : cases) {
    OverlayWorld w;
    LevelFailReason::of(w.engine).record(cause);
    EXPECT_EQ(reasonShown(w), text);
    EXPECT_EQ(reasonShown(w), "") << "taken by the first overlay";
  }
  OverlayWorld w;
  EXPECT_EQ(reasonShown(w), "") << "nothing recorded";
  LevelFailReason::of(w.engine).record(Cause::Water);
  LevelFailReason::of(w.engine).clear();
  EXPECT_EQ(reasonShown(w), "");
}

}  // namespace
}  // namespace fm
