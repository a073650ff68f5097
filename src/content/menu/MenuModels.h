// The models of the menu scene: the garage and street vehicles of both modes (the pipeline's
// rickshaws), and the street's cars (the city's traffic models).
//
// A vehicle is the rickshaw model of its mode under a holder whose own axes the game turns or drives
// along (the garage turns its models about local Z, the street vehicle drives along local up), so
// the model hangs from the holder's child 0 "model", counter-turned to stand upright and face
// `facingYaw` in the world.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Template.h"

namespace fm {

class Engine;
class GameObject;
struct VehicleVariant;
enum class VehicleMode;

// Builds `variant` of `mode` under `holder` (whose local rotation is already set) and returns the
// model's "body", whose renderer wears the paint. `facingYaw` is the model's world yaw in degrees,
// `scale` its size (1 life size).
GameObject* buildMenuVehicle(Engine& engine, GameObject& holder, VehicleMode mode, const VehicleVariant& variant,
                             float facingYaw, float scale);

// Car templates 0..3 for the street, full size (the street scales them to a tenth), facing +Z.
Template streetCarTemplate(int index);

}  // namespace fm
