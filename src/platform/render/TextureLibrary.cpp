/*
 * Maps names to shared textures in an engine service created on first request.
 */
#include "platform/render/TextureLibrary.h"

#include "platform/services/Log.h"

namespace fm {

TextureLibrary& TextureLibrary::of(Engine& engine) {
  if (auto* t = engine.service<TextureLibrary>()) return *t;
  return engine.addService(std::make_unique<TextureLibrary>());
}

void TextureLibrary::add(TexturePtr texture) {
  if (!texture) return;
  // The move takes effect in the assignment, after name() has been read.
  textures_[texture->name()] = std::move(texture);
}

TexturePtr TextureLibrary::find(std::string_view name, Log* log) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  // The set admits a name once, so repeats stay quiet; without a log nothing is recorded.
  if (log && reportedMissing_.emplace(name).second)
    log->warning("RENDER: no texture named '" + std::string(name) + "'; drawing the plain colour");
  return nullptr;
}

}  // namespace fm
