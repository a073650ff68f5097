// The overhead map as the gameplay scenes show it: a corner map under the HUD's money line with a
// zoom button, the large map behind a dimmed screen with its close button, the camera that draws
// both into one texture, and the icon templates. Things the map shows carry a MiniMapItem with one
// of the icon indices below.
#pragma once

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

// Builds the map into the HUD panel `hud`, following `player`, its top left corner at `corner`
// from the panel's top left.
umMiniMap* build(Engine& engine, GameObject& hud, GameObject& player, glm::vec2 corner = kCornerOffset);
// Puts `object` on the map with the icon `icon`, or as the player.
void addItem(GameObject& object, int icon);
void addPlayerItem(GameObject& vehicle);

}  // namespace MiniMapContent
}  // namespace fm
