// The game's textures, drawn in code: vehicle body paints, passenger clothes, road, dirt, grass and
// water tiles, and the plain UI sprites (disc, rounded panel, arrow). Deterministic: the same
// variant always gives the same pixels.
//
// Names in the texture library: "body_" + each vehicle variant's name ("body_city0", "body_offroad2"),
// "clothes0".."clothes7", "road", "dirt", "grass",
// "water", "white", and the sprites "circle", "panel", "arrow", "ring".
#pragma once

#include <string>

#include "platform/render/Texture.h"

namespace fm {

class TextureLibrary;
struct VehicleVariant;

class ProceduralTextures {
 public:
  static constexpr int kClothesVariants = 8;

  // Vehicle paint: the variant's body colour with its trim as a stripe, and panel lines.
  static TexturePtr vehicleBody(const VehicleVariant& variant);
  static TexturePtr clothes(int variant);
  // Tiles: asphalt with edge lines and a dashed centre line along v; the others seamless.
  static TexturePtr road();
  static TexturePtr dirt();
  static TexturePtr grass();
  static TexturePtr water();
  // White sprites, tinted by the UI image colour; alpha carries the shape with smooth edges.
  static TexturePtr circle();
  static TexturePtr ring();
  static TexturePtr panel();
  static TexturePtr arrow();

  // Adds every texture above to the library under its name.
  static void registerAll(TextureLibrary& library);
};

}  // namespace fm
