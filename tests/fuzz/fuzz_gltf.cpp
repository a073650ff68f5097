// Fuzzes the glTF loader: any bytes as a .glb must load or fail with a message, and either way
// give a model (the stand-in box on failure), never a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/render/GltfLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fm-fuzz-gltf-" + std::to_string(getpid()) + ".glb");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const fm::GltfLoader::Result result = fm::GltfLoader::load(file.string());
  if (!result.model) __builtin_trap();
  return 0;
}
