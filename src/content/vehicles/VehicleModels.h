// The rickshaw models from assets/ ("rickshaw_offroad", "rickshaw_city") dressed as one of the
// garage's variants: the paintwork wears the variant's body texture and the trim its colour.
//
// The model hangs from one object "body" whose own renderer is the paintwork (the renderer the
// directors repaint by `currentplayer`); under it, by name, "wheel_front", "wheel_rear_left",
// "wheel_rear_right" (axles along x, centred on the kit's wheels), "handlebar" (turns about its z),
// the driver with "hand_left" and "hand_right", and "seat1", "seat2" where seated passengers'
// feet rest. Positions are the vehicle's own: origin on the ground under its centre, facing +z.
#pragma once

#include "content/vehicles/VehicleVariants.h"

namespace fm {

class Engine;
class GameObject;

// Builds the model under `parent` (after its existing children) and returns its "body". A model
// that cannot be loaded is logged and replaced by a box of the vehicle's size with the same body
// renderer, so the vehicle still shows and can be repainted.
GameObject* buildVehicleModel(Engine& engine, GameObject& parent, VehicleMode mode, const VehicleVariant& variant);

// The model file's name for a mode.
const char* vehicleModelName(VehicleMode mode);

}  // namespace fm
