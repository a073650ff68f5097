// The game's sounds, synthesised in code and registered as audio clips by name:
//   "engine"     1 s seamless loop of a small single-cylinder engine at idle (pitch it up with revs)
//   "coins"      two bright chimes, 0.5 s
//   "click"      a short UI tick, 0.06 s
//   "splash"     a splash into water, 1.2 s;  "water" a 2 s seamless loop of lapping water
//   "crash"      a thump with rattling noise, 0.8 s
//   "menumusic", "levelmusic", "citymusic"  8 s seamless music loops
//   "skid", "brake", "wind"  1 s vehicle loops: tyre scrub, brake squeal, wind past the cab
// Clips are generators: the samples are made the first time a clip is played.
#pragma once

#include <memory>
#include <string>

namespace fm {

class AudioClip;
class AudioSystem;

class SoundBank {
 public:
  static constexpr int kSampleRate = 22050;

  // The clip of that name (one listed above), or null for an unknown name.
  static std::shared_ptr<AudioClip> make(const std::string& name);
  // Registers every clip above with the audio system.
  static void registerAll(AudioSystem& audio);
};

}  // namespace fm
