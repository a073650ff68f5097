/*
 * Holds one pending fail cause per engine between the code that ends a level and the overlay that
 * shows it, with the wording for each cause.
 */
#include "missions/LevelFailReason.h"

#include <memory>

namespace fm {

LevelFailReason& LevelFailReason::of(Engine& engine) {
  if (auto* r = engine.service<LevelFailReason>()) return *r;
  return engine.addService(std::make_unique<LevelFailReason>());
}

LevelFailReason::Cause LevelFailReason::take() {
  // Copied first, because the reset below would otherwise make the call return None.
  const Cause cause = cause_;
  cause_ = Cause::None;
  return cause;
}

const char* LevelFailReason::describe(Cause cause) {
  switch (cause) {
    case Cause::TimeUp:
      return "Time is up";
    case Cause::Water:
      return "You drove into the water";
    case Cause::Cliff:
      return "You went over a cliff";
    case Cause::Wrecked:
      return "Your vehicle is wrecked";
    case Cause::None:
      break;
  }
  return "";
}

}  // namespace fm
