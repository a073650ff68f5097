/*
 * Looks for each named clip in the model directories in order, the first match winning, and
 * registers what loads, all inside the constructor that of() runs when the engine holds no
 * instance yet.
 */
#include "content/sounds/SoundLibrary.h"

#include <filesystem>
#include <string>

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/ModelLibrary.h"
#include "platform/services/Log.h"

namespace fm {

SoundLibrary& SoundLibrary::of(Engine& engine) {
  if (auto* s = engine.service<SoundLibrary>()) return *s;
  return engine.addService(std::make_unique<SoundLibrary>(engine));
}

SoundLibrary::SoundLibrary(Engine& engine) {
  const auto dirs = ModelLibrary::defaultDirectories();
  for (const char* name : kNames) {
    const std::string file = std::string("audio/") + name + ".ogg";
    // Fallback when no directory has the file, so loadOgg still gets a path to report.
    std::filesystem::path path = dirs.empty() ? std::filesystem::path(file) : dirs.front() / file;
    for (const auto& dir : dirs) {
      // With an error code, a failed lookup counts as not found instead of throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(dir / file, ec)) {
        path = dir / file;
        break;
      }
    }
    if (auto clip = AudioFile::loadOgg(name, path, engine.log()))
      engine.audio().registerClip(std::move(clip));
  }
}

}  // namespace fm
