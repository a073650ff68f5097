// The game's textures, drawn in code: vehicle body paints, passenger clothes, road, dirt, grass and
// water tiles, the plain UI sprites (disc, rounded panel, arrow) and the icons of the HUD and menus.
// Deterministic: the same variant always gives the same pixels.
//
// Names in the texture library: "body_" + each vehicle variant's name ("body_city0", "body_offroad2"),
// "clothes0".."clothes7", "road", "dirt", "grass",
// "water", "water_glint", "white", the sprites "circle", "panel", "arrow", "ring" and the icons "icon_left",
// "icon_right", "icon_brake", "icon_throttle", "icon_pause", "icon_sound_on", "icon_sound_off",
// "icon_camera", "icon_lock", "icon_passenger", "icon_repair", "icon_tilt", "icon_steer_buttons".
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
  // The cloth patterns a material colour dyes (plain, stripes, checks, plaid), near white with a
  // grey pattern: "clothpattern0".."clothpattern3".
  static constexpr int kClothPatterns = 4;
  static TexturePtr clothPattern(int variant);
  // Canyon rock: bands of sandstone and darker shale along u, weathered, seamless.
  static TexturePtr strata();
  // A soft round puff on transparent (alpha falls off smoothly to the edge): dust and haze.
  static TexturePtr puff();
  // Tiles: asphalt with edge lines and a dashed centre line along v; the others seamless.
  static TexturePtr road();
  static TexturePtr dirt();
  static TexturePtr grass();
  static TexturePtr water();
  // Bright wave crests on transparent, to slide over the water.
  static TexturePtr waterGlint();
  // White sprites, tinted by the UI image colour; alpha carries the shape with smooth edges. The
  // panel's rounded corners lie in its outer quarter, so it can be drawn nine-sliced.
  static TexturePtr circle();
  static TexturePtr ring();
  static TexturePtr panel();
  static TexturePtr arrow();
  // Icons, white on transparent, 128 x 128: steering arrows, the brake pedal (broad, hanging from
  // its arm), the throttle pedal (tall, on its floor hinge), pause bars, a speaker with waves (on) or
  // a cross (off), a camera, a padlock, a person, a spanner (the damage bar), a tilted phone and
  // the two steering arrows (the steering-mode button's tilt and button steering).
  static TexturePtr steerIcon(bool right);
  static TexturePtr brakeIcon();
  static TexturePtr throttleIcon();
  static TexturePtr pauseIcon();
  static TexturePtr soundIcon(bool on);
  static TexturePtr cameraIcon();
  static TexturePtr lockIcon();
  static TexturePtr passengerIcon();
  static TexturePtr repairIcon();
  static TexturePtr tiltIcon();
  static TexturePtr steerButtonsIcon();

  // Adds every texture above to the library under its name.
  static void registerAll(TextureLibrary& library);
};

}  // namespace fm
