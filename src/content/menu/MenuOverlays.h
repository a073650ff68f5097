// The menu scene's own overlays as named resources: "Menu/MainMenu" (with the privacy notice),
// "Menu/ModeSelection", "Menu/PlayerSelection" (city variants) and "Menu/PlayerSelection2"
// (offroad variants), and the speaker sprites "soundon" and "soundoff" of the mute toggle. The
// variant lists and prices come from the vehicle variant table.
#pragma once

namespace fm {

class Engine;

void registerMenuOverlays(Engine& engine);

}  // namespace fm
