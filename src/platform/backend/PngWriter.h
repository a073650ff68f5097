// Writes RGBA pixels (top row first) as a PNG file with stb_image_write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fm {

class PngWriter {
 public:
  // False with `error` set when the file cannot be written, its folder missing included.
  static bool write(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
                    int height, std::string& error);
};

}  // namespace fm
