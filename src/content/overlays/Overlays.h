// The overlays of the scene flow as named resources ("Menu/Loading", "Menu/PauseMenu",
// "Menu/LevelFailMenu", "Menu/LevelClearMenu", "Menu/LevelSelection") and the pause button the
// gameplay scenes carry. Each overlay is a full-screen root canvas drawn over the HUD.
#pragma once

namespace fm {

class Engine;
class GameObject;

namespace OverlaySortOrder {
// Canvas sort orders, back to front. A gameplay HUD stays below kPauseButton.
inline constexpr int kPauseButton = 50;
inline constexpr int kOverlay = 100;
inline constexpr int kLoading = 110;
}  // namespace OverlaySortOrder

// Registers the overlay resources. The coin and click clips come from the sound bank; an overlay
// that needs one registers it when it is built, if the content has not yet.
void registerOverlays(Engine& engine);

// A root canvas "PauseButton" holding the button "Pause" bound to its own `submenu`: outside the
// HUD, so that hiding the HUD leaves it active. Top right corner, 96 x 96 canvas units.
GameObject* createPauseButton(Engine& engine);

// The menu click sound: an object "btnsound", tagged so, with a non-playing audio source.
GameObject* createButtonSound(Engine& engine);

}  // namespace fm
