// A traffic car held up by the rickshaw honks: first after 1.5 s, then every 4 s while still held,
// never while it drives.
#include "content/city/TrafficHorn.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/paths/PathMover.h"

namespace fm {
namespace {

// Drives a car round a closed path and counts how often its horn source starts while the mover is
// paused and resumed. The horn, the mover and the honking component are wired by hand, and time
// advances only through run() in steps of 1/60 s. Each expectation therefore depends on the total
// time held so far.
TEST(TrafficHornTest, HonksWhileHeldUpAndNotWhileDriving) {
  Engine engine;
  GameObject* route = engine.createObject("loop");
  for (int k = 0; k < 4; ++k)
    engine.createObject("p", route)->transform().setPosition({k % 2 ? 40.0f : 0.0f, 0, k < 2 ? 0.0f : 40.0f});
  GameObject* car = engine.createObject("car");
  auto* mover = car->addComponent<PathMover>();
  mover->speed = 8;
  mover->loopType = PathMover::LoopType::Cycle;
  mover->setPath(route);
  auto* horn = engine.createObject("horn", car)->addComponent<AudioSource>();
  // Without this the source could start by itself, and playCount() would no longer count honks
  // alone.
  horn->setPlayOnAwake(false);
  horn->setClip(std::make_shared<AudioClip>("horn", 22050, std::vector<float>(2205, 0.5f)));
  auto* honk = car->addComponent<TrafficHorn>();
  honk->horn = horn;
  auto run = [&](double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.runFrame(1.0 / 60);
  };
  run(3);
  EXPECT_EQ(horn->playCount(), 0u) << "driving: no horn";
  mover->pause(0);
  run(1.4);
  EXPECT_EQ(horn->playCount(), 0u) << "a moment's hold is not worth a honk";
  // The hold now totals 1.6 s, just past the 1.5 s limit; the next 4 s bring it to 5.6 s, past the
  // second honk due at about 5.5 s.
  run(0.2);
  EXPECT_EQ(horn->playCount(), 1u);
  run(4);
  EXPECT_EQ(horn->playCount(), 2u) << "honks again after 4 s";
  mover->resume();
  run(6);
  EXPECT_EQ(horn->playCount(), 2u);
  mover->pause(0);
  run(1.6);
  EXPECT_EQ(horn->playCount(), 3u) << "a new hold starts the count again";
}

}  // namespace
}  // namespace fm
