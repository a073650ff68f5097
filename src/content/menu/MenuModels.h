// Stand-in models of the menu scene until the asset pipeline's vehicles and people replace them:
// the garage and street vehicles of both modes, the street's cars and its passer-by.
//
// A vehicle is built under a holder whose own axes the game turns or drives along (the garage turns
// its models about local Z, the street vehicle drives along local up), so the model is counter-turned
// to stand upright and face `facing` in the world. The body shell is a renderer on the holder itself,
// wearing the variant's body texture; the other parts hang from the holder's child 0 "model".
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Template.h"

namespace fm {

class Engine;
class GameObject;
struct VehicleVariant;
enum class VehicleMode;

// Builds `variant` of `mode` under `holder` (whose local rotation is already set). `facing` is the
// model's world rotation about world up, in degrees of yaw; `scale` its size (1 life size).
void buildMenuVehicle(Engine& engine, GameObject& holder, VehicleMode mode, const VehicleVariant& variant,
                      float facingYaw, float scale);

// Car templates 0..3 for the street, full size (the street scales them to a tenth), facing +Z.
Template streetCarTemplate(int index);
// The passer-by: an Animator on the root, the body on child 0 with its clothes renderer first.
Template streetPedestrianTemplate();

}  // namespace fm
