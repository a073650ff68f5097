// Why the current level failed, for the line under the fail overlay's title. Whoever ends a level
// with a failure records the cause when it claims the level's end; the fail overlay takes it when it
// is built, so a cause never carries over to a later failure. One per engine (LevelFailReason::of).
#pragma once

#include "platform/core/Engine.h"

namespace fm {

class LevelFailReason : public Service {
 public:
  enum class Cause { None, TimeUp, Water, Cliff, Wrecked };

  static LevelFailReason& of(Engine& engine);

  void record(Cause cause) { cause_ = cause; }
  void clear() { cause_ = Cause::None; }
  // The cause recorded since the last take (None if there is none), and forgets it.
  Cause take();
  // What the player reads, empty for None.
  static const char* describe(Cause cause);

 private:
  Cause cause_ = Cause::None;
};

}  // namespace fm
