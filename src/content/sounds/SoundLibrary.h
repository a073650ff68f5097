// The game's sounds, loaded from the Ogg Vorbis files that `make assets` builds from
// assets/src/audio/ (assets/audio/NAME.ogg, found where the models are) and registered as audio
// clips by name, once per run (SoundLibrary::of):
//   "engine"     1 s seamless loop of a small single-cylinder engine at idle (the kit pitches it with revs)
//   "coins"      two bright chimes, 0.5 s        "click"  a short UI tick, 0.06 s
//   "splash"     a splash into water, 1.2 s      "water"  a 2 s seamless loop of lapping water
//   "crash"      a thump with rattling metal, 0.8 s
//   "hit"        a pedestrian knocked over, 0.6 s
//   "horn"       a traffic car's twin horn, 0.7 s
//   "menumusic", "levelmusic", "citymusic"  the menu, offroad and city themes, 65 to 68 s seamless loops
//   "skid", "brake", "wind"  1 s vehicle loops: tyre scrub, brake squeal, wind past the cab
// A file that is missing or broken is logged as an error naming it and its clip is left out: the
// sources that would play it stay silent.
#pragma once

#include <initializer_list>

#include "platform/core/Engine.h"

namespace fm {

class SoundLibrary : public Service {
 public:
  // The clip names above, in the order they are registered.
  static constexpr std::initializer_list<const char*> kNames = {
      "engine", "coins", "click", "splash", "water",     "crash",      "hit",
      "horn",   "skid",  "brake", "wind",   "menumusic", "levelmusic", "citymusic"};

  // Registers every clip with the engine's audio on the first call of a run.
  static SoundLibrary& of(Engine& engine);
  explicit SoundLibrary(Engine& engine);
};

}  // namespace fm
