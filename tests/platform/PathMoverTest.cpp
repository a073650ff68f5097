// The waypoint path mover: set path, pause and resume, speed, facing and the ends of a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

constexpr double kFrame = 1.0 / 60;

class PathMoverTest : public ::testing::Test {
 protected:
  // A path whose waypoints are at these local points.
  GameObject* path(const std::vector<glm::vec3>& points, const glm::vec3& at = glm::vec3(0)) {
    GameObject* p = engine.createObject("Path");
    p->transform().setPosition(at);
    // The waypoints are the path's child objects, in the order they were created. Their positions
    // are local, so moving the path object carries them along.
    for (std::size_t i = 0; i < points.size(); ++i)
      engine.createObject("Point" + std::to_string(i), p)->transform().setLocalPosition(points[i]);
    return p;
  }
  PathMover* mover(float speed) {
    GameObject* o = engine.createObject("Walker");
    auto* m = o->addComponent<PathMover>();
    m->speed = speed;
    return m;
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the division
    // lands just below a whole number.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) engine.runFrame(kFrame);
  }
  glm::vec3 at(const PathMover* m) const { return m->transform().position(); }

  Engine engine;
};

TEST_F(PathMoverTest, MovesAtItsSpeedFromTheFirstWaypointFacingTheWay) {
  GameObject* p = path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, {5, 0, 5});
  PathMover* m = mover(2);
  // Starts far from the path to show that setPath puts the mover on the first waypoint at once,
  // before any frame runs.
  m->transform().setPosition({-50, 0, -50});
  m->setPath(p);
  EXPECT_EQ(at(m), glm::vec3(5, 0, 5));
  run(2);
  EXPECT_NEAR(at(m).x, 9, 1e-3f);
  EXPECT_NEAR(glm::dot(m->transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-4f);  // facing +x
  run(4);  // 12 units along: round the corner, 2 up the second leg
  EXPECT_NEAR(at(m).x, 15, 1e-3f);
  EXPECT_NEAR(at(m).z, 7, 1e-3f);
  EXPECT_NEAR(glm::dot(m->transform().forward(), glm::vec3(0, 0, 1)), 1, 1e-4f);
  // Counts from zero and names the waypoint last passed, here the corner, not the one ahead.
  EXPECT_EQ(m->currentPoint(), 1);
}

TEST_F(PathMoverTest, PausedHalfWayItStaysPutAndResumesFromTheSamePoint) {
  // The length of the pause must make no difference, whether it lasts one frame or ten seconds.
  for (int frames : {1, 7, 600}) {
    GameObject* p = path({{0, 0, 0}, {10, 0, 0}});
    PathMover* m = mover(5);
    m->setPath(p);
    run(1);
    ASSERT_NEAR(at(m).x, 5, 1e-3f);
    // Zero means no time limit: the mover waits until resume is called.
    m->pause(0);
    const glm::vec3 held = at(m);
    for (int i = 0; i < frames; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(at(m), held) << frames << " frames";
    EXPECT_TRUE(m->isPaused());
    m->resume();
    // Half a second at speed 5 adds 2.5 to the held 5. Time spent paused isn't made up.
    run(0.5);
    EXPECT_NEAR(at(m).x, 7.5f, 1e-3f) << frames << " frames";
    engine.destroy(&m->gameObject());
    engine.destroy(p);
  }
}

TEST_F(PathMoverTest, PauseForAWhileResumesByItselfInGameTime) {
  PathMover* m = mover(1);
  m->setPath(path({{0, 0, 0}, {100, 0, 0}}));
  run(1);
  m->pause(2);
  run(1.9);
  EXPECT_NEAR(at(m).x, 1, 1e-3f);
  // The tolerance allows for about three frames of travel, since the pause can end only on a
  // frame.
  run(1.1);  // resumed at 2 s, then 1 s on
  EXPECT_NEAR(at(m).x, 2, 0.05f);
  // At time scale 0 game time stands, and so does the pause.
  m->pause(1);
  engine.setTimeScale(0);
  // 300 frames go by, five times the length of the pause, so one counted in frames or real time
  // would have ended.
  run(5);
  engine.setTimeScale(1);
  EXPECT_TRUE(m->isPaused());
}

TEST_F(PathMoverTest, SetPathAgainRestartsFromTheFirstWaypoint) {
  GameObject* first = path({{0, 0, 0}, {10, 0, 0}});
  GameObject* second = path({{0, 0, 20}, {0, 0, 30}});
  PathMover* m = mover(4);
  m->setPath(first);
  run(1);
  m->pause(0);
  m->setPath(first);  // a paused mover starts again too
  EXPECT_EQ(at(m), glm::vec3(0, 0, 0));
  EXPECT_TRUE(m->isMoving());
  run(0.5);
  EXPECT_NEAR(at(m).x, 2, 1e-3f);
  // Switches while moving, without a pause, and the progress made on the first path is dropped.
  m->setPath(second);
  EXPECT_EQ(at(m), glm::vec3(0, 0, 20));
}

TEST_F(PathMoverTest, WaypointsMoveWithThePath) {
  GameObject* p = path({{0, 0, 0}, {10, 0, 0}});
  PathMover* m = mover(1);
  m->setPath(p);
  run(2);
  p->transform().setPosition({0, 0, 5});  // the vehicle carrying the path drove on
  // The mover was at x = 2 when the path shifted. One second later it is at x = 3 and on the new
  // z, so waypoint positions are read as it goes, not stored by setPath.
  run(1);
  EXPECT_NEAR(at(m).x, 3, 1e-3f);
  EXPECT_NEAR(at(m).z, 5, 1e-3f);
}

struct EndCase {
  const char* name;
  PathMover::LoopType loop;
  float x, z;  // where it is 35 units along a 10 x 10 L of three points
  bool finished;
};

class PathEndTest : public PathMoverTest, public ::testing::WithParamInterface<EndCase> {};

// The L is 20 units long, so 35 seconds at speed 1 leave 15 to spend after the last waypoint. Once
// stays at the end. Loop jumps to the start and gets 5 up the second leg. PingPong walks back 15
// and stops 5 short of the start.
TEST_P(PathEndTest, WhatHappensAtTheLastWaypoint) {
  PathMover* m = mover(1);
  m->loopType = GetParam().loop;
  int ends = 0;
  m->onPathEnd = [&] { ++ends; };
  m->setPath(path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}));
  run(35);
  EXPECT_NEAR(at(m).x, GetParam().x, 0.02f);
  EXPECT_NEAR(at(m).z, GetParam().z, 0.02f);
  EXPECT_EQ(m->finished(), GetParam().finished);
  // Each way of looping reaches the last waypoint at 20 units and couldn't be there again before
  // 40, so one call is right for all four.
  EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, PathEndTest,
                         ::testing::Values(EndCase{"Once", PathMover::LoopType::Once, 10, 10, true},
                                           EndCase{"Loop", PathMover::LoopType::Loop, 10, 5, false},
                                           // home along the diagonal (14.14), then 0.86 onto the first leg
                                           EndCase{"Cycle", PathMover::LoopType::Cycle, 0.858f, 0, false},
                                           EndCase{"PingPong", PathMover::LoopType::PingPong, 5, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathMoverTest, APathWithoutWaypointsIsRefusedWithAWarning) {
  PathMover* m = mover(1);
  // This object has no children, hence no waypoints; the null path after it must give a different
  // warning.
  m->setPath(engine.createObject("Empty"));
  m->setPath(nullptr);
  run(1);
  EXPECT_FALSE(m->isMoving());
  EXPECT_EQ(at(m), glm::vec3(0));
  EXPECT_TRUE(engine.log().containsSinceMark("without waypoints"));
  EXPECT_TRUE(engine.log().containsSinceMark("no path"));
}

}  // namespace
}  // namespace fm
