#include "platform/backend/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

namespace fm {

bool PngWriter::write(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
                      int height, std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  // The folder must be there already: a mistyped path must not become a tree of new folders.
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    error =
        "cannot write " + file.string() + ": the folder " + file.parent_path().string() + " does not exist";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace fm
