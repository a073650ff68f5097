// Scene 0, the menu scene: the main menu overlay over a small self-running street (the main-menu
// rickshaw driving an endless road at a tenth of life size, with cars and passers-by), the garage
// display with both modes' vehicle variants and the garage camera, the menu music ("menusound"),
// the click ("btnsound"), and the menu's overlays as resources. It loads in the main menu state:
// menu camera and street vehicle shown, garage sets and garage camera hidden.
#pragma once

namespace fm {

class Engine;

void registerMenuScene(Engine& engine);

}  // namespace fm
