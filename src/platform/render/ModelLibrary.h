// The game's models by name ("rickshaw_offroad" is assets/rickshaw_offroad.glb), loaded once per run
// and shared. Found with ModelLibrary::of.
//
// Models are looked for in an "assets" folder next to the program (an installed game), then in the
// source tree's assets folder the build was configured from (a developer's build tree). A model
// that is in neither or does not load is reported once as an error naming the file, and scenes get
// the stand-in box in its place.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Model.h"

namespace fm {

class ModelLibrary : public Service {
 public:
  static ModelLibrary& of(Engine& engine);
  explicit ModelLibrary(Log& log);

  // Never null; `loaded()` false for the stand-in.
  ModelPtr find(std::string_view name);
  // Where the file of `name` is, or empty when no folder has it.
  std::filesystem::path locate(std::string_view name) const;

  // The folders searched, in order.
  const std::vector<std::filesystem::path>& directories() const { return directories_; }
  void setDirectories(std::vector<std::filesystem::path> directories);
  static std::vector<std::filesystem::path> defaultDirectories();

 private:
  Log& log_;
  std::vector<std::filesystem::path> directories_;
  std::map<std::string, ModelPtr, std::less<>> models_;
};

}  // namespace fm
