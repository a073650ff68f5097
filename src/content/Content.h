// Everything the game is made of: the scenes by index (0 menu, 1 city, 2 offroad), the named
// resources ("Menu/Loading", "Sound", ...), the templates, meshes, textures and sounds.
#pragma once

namespace fm {

class Engine;

// Registers every scene and resource of the game into the engine.
void registerContent(Engine& engine);

}  // namespace fm
