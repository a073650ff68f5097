// tinygltf's implementation for the browser build (on the desktop it is Debian's shared library),
// with stb_image for the models' textures. stb_image_write's implementation is the screenshot
// writer's (PngWriter.cpp).
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#include <tiny_gltf.h>
