// Timed sequences and delayed calls: timing, time scale, real time, stopping and ending.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

// Records what its sequences and its delayed method do in log, in order, so that tests can compare
// whole histories. waitFor is read when a sequence reaches its wait, so tests set it before
// starting one.
class Sequencer : public Component {
 public:
  std::vector<std::string> log;
  void registerNames(NameTable& n) override {
    // A coroutine lambda reaches its captured this through the closure object, so the registered
    // closure has to stay alive while a run of it is suspended.
    n.sequence("wait", [this]() -> Sequence {
      log.push_back("begin");
      co_await waitSeconds(waitFor);
      log.push_back("scaled");
    });
    n.sequence("real", [this]() -> Sequence {
      co_await waitRealSeconds(waitFor);
      log.push_back("real");
    });
    n.sequence("forever", [this]() -> Sequence {
      // The wait comes before the count, so starting adds nothing and ticks grows by one for each
      // frame in which the sequence is resumed.
      for (;;) {
        co_await nextFrame();
        ++ticks;
      }
    });
    n.sequence("nested", [this]() -> Sequence {
      co_await inner();
      log.push_back("after inner");
    });
    n.sequence("selfstop", [this]() -> Sequence {
      co_await nextFrame();
      stopAllSequences();
      log.push_back("still running until the next wait");
      co_await nextFrame();
      log.push_back("never");
    });
    // The frame number in the entry lets a test pin the exact frame of the call.
    n.method("LevelFail", [this] { log.push_back("LevelFail at " + std::to_string(engine().time().frameCount())); });
  }
  Sequence inner() {
    co_await waitSeconds(0.05);
    log.push_back("inner");
  }
  double waitFor = 1.0;
  int ticks = 0;
};

// One engine with one object carrying a Sequencer.
struct Rig {
  Engine engine;
  GameObject* object = engine.createObject("o");
  Sequencer* s = object->addComponent<Sequencer>();
  // Runs frames of 1/60 second until entry is in the log and returns how many it took, or -1 after
  // limit frames. The log is searched only after a frame, so an entry that is there already still
  // gives 1.
  int framesUntil(const std::string& entry, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      engine.runFrame(1.0 / 60);
      if (std::find(s->log.begin(), s->log.end(), entry) != s->log.end()) return i;
    }
    return -1;
  }
};

// Deriving from Rig gives each test a fresh engine, object and component as plain members.
struct SequenceTest : ::testing::Test, Rig {};

TEST_F(SequenceTest, StartByNameRunsToTheFirstWaitInTheCallersFrame) {
  s->startSequence("wait");
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(s->runningSequences(), 1);
}

TEST_F(SequenceTest, WaitTimingFollowsTheTimeScale) {
  struct Case {
    float scale;
    double wait;
    int frames;  // at 60 frames per second
  };
  // The frame count is wait / scale * 60: 0.1 s at scale 0.1 takes 60. Waits of 0 and 0.0001 still
  // cost one frame, and at scale 0 the wait never ends, so framesUntil gives up with -1.
  const Case cases[] = {{1, 1.0, 60}, {1, 0.0001, 1}, {1, 0, 1}, {0.1f, 0.1, 60}, {0.1f, 1.0, 600}, {0, 1.0, -1}};
  for (const Case& c : cases) {
    Rig f;
    f.engine.setTimeScale(c.scale);
    f.s->waitFor = c.wait;
    f.s->startSequence("wait");
    EXPECT_EQ(f.framesUntil("scaled", 1000), c.frames) << "scale " << c.scale << " wait " << c.wait;
  }
}

TEST_F(SequenceTest, RealTimeWaitsIgnoreTheTimeScale) {
  for (float scale : {1.0f, 0.1f, 0.0f}) {
    Rig f;
    f.engine.setTimeScale(scale);
    f.s->waitFor = 0.5;
    f.s->startSequence("real");
    EXPECT_EQ(f.framesUntil("real"), 30) << "scale " << scale;
  }
}

TEST_F(SequenceTest, StopAllEndsEverySequenceOfTheComponent) {
  s->startSequence("forever");
  s->startSequence("wait");
  engine.runFrame(1.0 / 60);
  s->stopAllSequences();
  const int ticks = s->ticks;
  for (int i = 0; i < 100; ++i) engine.runFrame(1.0 / 60);
  EXPECT_EQ(s->ticks, ticks);
  EXPECT_EQ(s->runningSequences(), 0);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, ASequenceMayStopItselfAndEndsAtItsNextWait) {
  s->startSequence("selfstop");
  for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60);
  EXPECT_EQ(s->log, (std::vector<std::string>{"still running until the next wait"}));
  EXPECT_EQ(s->runningSequences(), 0);
}

TEST_F(SequenceTest, SequencesEndWithDeactivationAndDestructionButNotWithDisabling) {
  s->startSequence("forever");
  s->setEnabled(false);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(s->ticks, 1) << "disabling does not stop sequences";

  GameObject* parent = engine.createObject("parent");
  object->transform().setParent(&parent->transform());
  parent->setActive(false);  // deactivated through a parent
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(s->ticks, 1);
  EXPECT_EQ(s->runningSequences(), 0);
  parent->setActive(true);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(s->ticks, 1) << "reactivating does not bring them back";

  // The object is active again, so this start is accepted and destruction has a running sequence
  // to end.
  s->startSequence("forever");
  engine.destroy(object);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, SequencesEndWhenTheirComponentIsRemoved) {
  auto* other = object->addComponent<Sequencer>();
  other->startSequence("forever");
  s->startSequence("forever");
  engine.destroy(other);
  engine.runFrame(1.0 / 60);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(engine.sequences().runningCount(), 1u);
  EXPECT_EQ(s->ticks, 2);
}

TEST_F(SequenceTest, AwaitingAnotherSequenceResumesWhenItEnds) {
  s->startSequence("nested");
  // 0.05 s is three frames of 1/60, and the outer sequence goes on in the same frame in which
  // inner ends.
  EXPECT_EQ(framesUntil("after inner"), 3);
  EXPECT_EQ(s->log, (std::vector<std::string>{"inner", "after inner"}));
}

TEST_F(SequenceTest, UnknownNamesAreLoggedAndStartNothing) {
  // The two names differ only in case, so the log checks below can tell the failed sequence from
  // the failed method.
  s->startSequence("nope");
  s->invoke("Nope", 1);
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
  EXPECT_TRUE(engine.log().containsSinceMark("'nope'"));
  EXPECT_TRUE(engine.log().containsSinceMark("'Nope'"));
}

TEST_F(SequenceTest, DelayedCallsWaitScaledTimeAndSurviveDeactivationAndDisabling) {
  s->invoke("LevelFail", 1.0f);
  EXPECT_TRUE(s->isInvoking("LevelFail"));
  s->setEnabled(false);
  object->setActive(false);
  // Nothing logs "never" here, so this simply runs 59 frames, one short of the 60 that make up the
  // second.
  framesUntil("never", 59);
  EXPECT_TRUE(s->log.empty());
  engine.runFrame(1.0 / 60);
  ASSERT_EQ(s->log.size(), 1u);
  EXPECT_EQ(s->log[0], "LevelFail at 60");
}

TEST_F(SequenceTest, DelayedCallsAreCancelledByDestruction) {
  s->invoke("LevelFail", 0.1f);
  engine.destroy(object);
  // The call was due after 6 frames, so 20 go well past it.
  for (int i = 0; i < 20; ++i) engine.runFrame(1.0 / 60);
  EXPECT_FALSE(engine.log().containsSinceMark("failed"));
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused) {
  object->setActive(false);
  s->startSequence("forever");
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

}  // namespace
}  // namespace fm
