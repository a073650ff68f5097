// The canyons' rock: a faceted face of banded stone round each canyon's cliff line, from its floor
// to a broken rim a little over the edge, a cap of the same stone over the edge that hides the
// ground's stepped slope from above, and a skirt of scree with loose boulders at the foot. It is
// dressing only: the ground's own cliff stays the collider.
//
// Each canyon is one mesh (so that the renderer leaves out the canyons out of view) built once per
// run, and its boulders are copies of the pipeline's rock drawn in one batch with the other props.
#pragma once

namespace fm {

class Engine;
class GameObject;

namespace OffroadCliffs {

// A root "Cliffs" with one object per canyon and its boulders.
GameObject* build(Engine& engine);

}  // namespace OffroadCliffs
}  // namespace fm
