// The overhead map as the gameplay scenes show it: a corner map under the HUD's money line with a
// zoom button, the large map behind a dimmed screen with its close button, the camera that draws
// both into one texture, and the icon templates. Things the map shows carry a MiniMapItem with one
// of the icon indices below.
#pragma once

#include <functional>
#include <glm/glm.hpp>

namespace fm {

class Engine;
class GameObject;
class umMiniMap;

namespace MiniMapContent {

enum Icon : int { kPassengerIcon = 0, kDropZoneIcon = 1, kTrafficIcon = 2 };

// Name of the texture the map camera draws into, which the map area shows.
inline constexpr const char* kViewTexture = "MinimapView";
// Corner map: edge in canvas units, and the texture's edge in pixels.
inline constexpr float kCornerSize = 230;
inline constexpr int kTexturePixels = 256;
// Height of the map camera over the player, metres.
inline constexpr float kCameraHeight = 60;
// What spans fewer texture pixels than this is left off the map picture (the player's marker
// alone is about 33 across).
inline constexpr float kSmallestMapObjectPixels = 16;

// Where the corner map sits by default: from the HUD's top left corner, under the money line.
inline constexpr glm::vec2 kCornerOffset{24, -84};

// A drawn map to show instead of the world seen from above: `layer`'s surface lies `lift` metres
// over the world at local y 0; `groundAt` gives the world's height at x, z, where the layer is
// held under the map camera so that the icons (placed on the world's heights) meet their places.
struct DrawnMap {
  GameObject* layer = nullptr;
  float lift = 0;
  std::function<float(float, float)> groundAt;
};

// Builds the map into the HUD panel `hud`, following `player`, its top left corner at `corner`
// from the panel's top left. With `drawn`, the map camera keeps its place and view for the icons
// but draws nothing: a lens `drawn.lift` over it draws the layer.
umMiniMap* build(Engine& engine, GameObject& hud, GameObject& player, glm::vec2 corner = kCornerOffset,
                 const DrawnMap* drawn = nullptr);
// Puts `object` on the map with the icon `icon`, or as the player.
void addItem(GameObject& object, int icon);
void addPlayerItem(GameObject& vehicle);

}  // namespace MiniMapContent
}  // namespace fm
