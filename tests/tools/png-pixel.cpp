// png-pixel FILE X Y: prints "WIDTH HEIGHT R G B" of a PNG and its pixel at column X, row Y from the
// top, for shell tests that look at the game's screenshots.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png-pixel FILE X Y\n");
    return 2;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
  if (!pixels) {
    std::fprintf(stderr, "png-pixel: cannot read %s\n", argv[1]);
    return 2;
  }
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  if (x < 0 || y < 0 || x >= w || y >= h) {
    std::fprintf(stderr, "png-pixel: (%d, %d) is outside %d x %d\n", x, y, w, h);
    stbi_image_free(pixels);
    return 2;
  }
  const unsigned char* p = pixels + (static_cast<long>(y) * w + x) * 3;
  std::printf("%d %d %d %d %d\n", w, h, p[0], p[1], p[2]);
  stbi_image_free(pixels);
  return 0;
}
