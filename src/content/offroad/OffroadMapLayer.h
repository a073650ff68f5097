// The offroad world as the corner and large maps draw it: a flat, stylised top view instead of the
// world seen from above. Light tracks with a dark edge, blue ponds with sandy banks, the canyons as
// dark rock with their rims, trees and bushes as dark dots, the pickup points as gold discs and the
// drop yards as orange squares, over a hill-shaded ground (rock on the mountains). It is built
// once per run as two meshes (the ground picture and the vertex-coloured shapes over it), unlit.
//
// The map layer lies kLift metres over the world, far out of reach of every other camera; the map
// camera draws it through a lens held that far over itself (MiniMapContent), so that the world is
// not drawn a second time for the map.
#pragma once

namespace fm {

class Engine;
class GameObject;

namespace OffroadMapLayer {

inline constexpr float kLift = 10000;  // m over the world

// The layer's root, its surface at local y 0 over world x, z; MiniMapContent moves it up and down.
GameObject* build(Engine& engine);

}  // namespace OffroadMapLayer
}  // namespace fm
