// Scene 2, the offroad scene: the terrain with its ponds and canyons, the ten levels' pickup and
// drop points, the three spawn slots, the route arrows, the motorcycle rickshaw tagged "Player",
// the chase camera, the HUD tagged "HudMenu", the level music, and the director GameManager that
// plays constants::currentlevel in it. Also the play-script hooks (teleport, vehicle paths,
// autopilot) as an engine service.
#pragma once

namespace fm {

class Engine;

// Registers scene 2 and the script hooks.
void registerOffroadScene(Engine& engine);

}  // namespace fm
