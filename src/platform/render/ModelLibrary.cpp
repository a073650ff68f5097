#include "platform/render/ModelLibrary.h"

#include "platform/core/Platform.h"
#include "platform/render/GltfLoader.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// Loaded files are immutable and outlive scenes and engines: a run (or a test binary building many
// engines) reads each one once.
std::map<std::string, ModelPtr>& loadedFiles() {
  static std::map<std::string, ModelPtr> files;
  return files;
}

}  // namespace

ModelLibrary& ModelLibrary::of(Engine& engine) {
  if (auto* m = engine.service<ModelLibrary>()) return *m;
  return engine.addService(std::make_unique<ModelLibrary>(engine.log()));
}

ModelLibrary::ModelLibrary(Log& log) : log_(log), directories_(defaultDirectories()) {}

std::vector<std::filesystem::path> ModelLibrary::defaultDirectories() {
  std::vector<std::filesystem::path> dirs;
  std::error_code ec;
  // The error-code overload does not throw, so where this link cannot be read the program's own
  // folder is just left out.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back(exe.parent_path() / "assets");
#ifdef FAREMETER_ASSETS_DIR
  dirs.emplace_back(FAREMETER_ASSETS_DIR);
#endif
  // The browser build's packed data puts the models here.
  if (kBrowserBuild) dirs.emplace_back("/assets");
  return dirs;
}

void ModelLibrary::setDirectories(std::vector<std::filesystem::path> directories) {
  directories_ = std::move(directories);
  // Names may now lead to other files, so the answers are forgotten. Files loaded earlier stay in
  // the path map and are not read again.
  models_.clear();
}

std::filesystem::path ModelLibrary::locate(std::string_view name) const {
  const std::string file = std::string(name) + ".glb";
  // The first folder holding the file wins, and one that cannot be examined counts as not having
  // it.
  for (const auto& dir : directories_) {
    std::error_code ec;
    const auto p = dir / file;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

ModelPtr ModelLibrary::find(std::string_view name) {
  if (auto it = models_.find(name); it != models_.end()) return it->second;
  const std::filesystem::path path = locate(name);
  ModelPtr model;
  if (path.empty()) {
    std::string where;
    for (const auto& d : directories_) where += (where.empty() ? "" : ", ") + d.string();
    const std::string error = std::string(name) + ".glb: no such file in " + (where.empty() ? "no folder" : where);
    log_.error("MODEL: cannot load " + error + "; showing a stand-in box");
    model = Model::standIn(std::string(name) + ".glb", error);
  } else {
    auto& files = loadedFiles();
    auto it = files.find(path.string());
    if (it != files.end()) {
      model = it->second;
    } else {
      GltfLoader::Result r = GltfLoader::load(path.string());
      if (!r.error.empty()) {
        log_.error("MODEL: cannot load " + r.error + "; showing a stand-in box");
      } else {
        if (!r.warning.empty()) log_.warning("MODEL: " + path.string() + ": " + r.warning);
        // Only successes are shared by path, so another library, or this one after setDirectories,
        // tries a failed file again.
        files[path.string()] = r.model;
      }
      model = r.model;
    }
  }
  models_.emplace(std::string(name), model);
  return model;
}

}  // namespace fm
