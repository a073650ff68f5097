// Textures by name: what UI images name as their sprite, what content looks up for materials, and
// the render targets cameras draw into ("MinimapView"). Found with TextureLibrary::of.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace fm {

class TextureLibrary : public Service {
 public:
  static TextureLibrary& of(Engine& engine);

  // Adds or replaces the texture under its own name.
  void add(TexturePtr texture);
  // A texture under `name` made by `make` only when it is first found: textures that take
  // milliseconds to paint cost nothing to a start whose scene never shows them.
  void addMaker(std::string name, std::function<TexturePtr()> make);
  // The texture, or null. `find` logs a warning the first time a missing name is asked for.
  TexturePtr find(std::string_view name, Log* log = nullptr);
  bool contains(std::string_view name) const {
    return textures_.count(name) != 0 || makers_.count(name) != 0;
  }

 private:
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::map<std::string, std::function<TexturePtr()>, std::less<>> makers_;
  std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace fm
