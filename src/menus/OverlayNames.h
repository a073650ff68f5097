// The overlays and scenes of the scene flow, by the names the content registers them under.
//
//   resource               root object       tag               component
//   "Menu/Loading"         "Loading"         "Loading"         none
//   "Menu/PauseMenu"       "PauseMenu"       "PauseMenu"       submenu
//   "Menu/LevelFailMenu"   "LevelFailMenu"   "FailMenu"        submenu
//   "Menu/LevelClearMenu"  "LevelClearMenu"  "LevelClearMenu"  levelclearmenu
//   "Menu/LevelSelection"  "LevelSelection"  "LevelSelection"  levelselection
//   "Menu/MainMenu"        "MainMenu"        "MainMenu"        MainMenu
//   "Menu/ModeSelection"   "ModeSelection"   "ModeMenu"        modeselection
//   "Menu/PlayerSelection" "PlayerSelection" "PlayerSelection" PlayerSelection (city variants)
//   "Menu/PlayerSelection2" "PlayerSelection2" "PlayerSelection" PlayerSelection (offroad variants)
//
// An overlay is created with Engine::instantiate(resource) as a new root of the current scene and
// destroyed through its tag (destroyOverlay).
#pragma once

#include <string_view>

namespace fm {

class Engine;

namespace OverlayNames {

inline constexpr const char* LoadingResource = "Menu/Loading";
inline constexpr const char* LoadingTag = "Loading";
inline constexpr const char* PauseMenuResource = "Menu/PauseMenu";
inline constexpr const char* PauseMenuTag = "PauseMenu";
inline constexpr const char* LevelFailMenuResource = "Menu/LevelFailMenu";
inline constexpr const char* FailMenuTag = "FailMenu";
inline constexpr const char* LevelClearMenuResource = "Menu/LevelClearMenu";
inline constexpr const char* LevelClearMenuTag = "LevelClearMenu";
inline constexpr const char* LevelSelectionResource = "Menu/LevelSelection";
inline constexpr const char* LevelSelectionTag = "LevelSelection";
inline constexpr const char* PlayerSelection2Resource = "Menu/PlayerSelection2";
inline constexpr const char* PlayerSelectionResource = "Menu/PlayerSelection";
inline constexpr const char* PlayerSelectionTag = "PlayerSelection";
inline constexpr const char* MainMenuResource = "Menu/MainMenu";
inline constexpr const char* MainMenuTag = "MainMenu";
inline constexpr const char* ModeSelectionResource = "Menu/ModeSelection";
inline constexpr const char* ModeMenuTag = "ModeMenu";

// Scene indexes, as `constants.scenetoload` holds them.
inline constexpr int kMenuScene = 0;
inline constexpr int kCityScene = 1;
inline constexpr int kOffroadScene = 2;

// Destroys the first active object carrying `tag` with its children; false when there is none.
bool destroyOverlay(Engine& engine, std::string_view tag);

}  // namespace OverlayNames
}  // namespace fm
