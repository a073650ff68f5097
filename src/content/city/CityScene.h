// Scene 1, the city scene: the street grid with its blocks, buildings and landmarks, the eleven
// pickup points and their drop points at the kerbs, the auto-rickshaw tagged "Player", the chase
// camera, the HUD tagged "HudMenu" with the leg timer, damage bar and fare panel, traffic on
// looping paths, pedestrians on the sidewalks, the city music, and the director `spawner`.
#pragma once

namespace fm {

class Engine;

// Registers scene 1.
void registerCityScene(Engine& engine);

}  // namespace fm
