/*
 * Adds up the game time its path mover stays paused and plays the horn each time the total passes
 * another honk moment; a frame without a paused mover sets the total back to zero.
 */
#include "content/city/TrafficHorn.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/paths/PathMover.h"

namespace fm {

void TrafficHorn::update() {
  const PathMover* mover = getComponent<PathMover>();
  if (!mover || !mover->isPaused()) {
    held_ = 0;
    return;
  }
  const float before = held_;
  held_ += time().deltaTime();
  // A honk each time the held time crosses firstHonk, firstHonk + repeat, ...
  auto honks = [this](float t) { return t < firstHonk ? 0 : 1 + static_cast<int>((t - firstHonk) / repeat); };
  // Held time going from 5.4 to 5.6 lifts the count from 1 to 2.
  if (honks(held_) > honks(before))
    if (AudioSource* s = horn.get()) s->play();
}

void TrafficHorn::describe(FieldList& fields) const {
  fields.add("horn", horn);
  fields.add("firstHonk", firstHonk);
  fields.add("repeat", repeat);
}

}  // namespace fm
