/*
 * Keeps textures by name, finished or as a maker that find runs on first request; add and addMaker
 * each clear the name from the other's map, so the latest registration wins.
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
  if (auto m = makers_.find(texture->name()); m != makers_.end()) makers_.erase(m);
  textures_[texture->name()] = std::move(texture);
}

void TextureLibrary::addMaker(std::string name, std::function<TexturePtr()> make) {
  if (!make) return;
  textures_.erase(name);
  makers_[std::move(name)] = std::move(make);
}

TexturePtr TextureLibrary::find(std::string_view name, Log* log) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  if (auto m = makers_.find(name); m != makers_.end()) {
    TexturePtr made = m->second();
    // Erased even when the maker returned null: it is not run again, and the name then counts as
    // missing.
    makers_.erase(m);
    // Kept under the name it was asked by, whatever the maker called it.
    if (made) return textures_[std::string(name)] = made;
  }
  // Without a log the name is not marked as reported, so a later call with one still warns.
  if (log && reportedMissing_.emplace(name).second)
    log->warning("RENDER: no texture named '" + std::string(name) + "'; drawing the plain colour");
  return nullptr;
}

}  // namespace fm
