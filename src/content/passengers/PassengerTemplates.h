// The passenger templates of the offroad (and later city) scene, and the data the level director
// takes with them.
//
//   firstPassengerTemplate()   root "person", tag "person1": changeanimations, Animator, the path
//                              mover `spline1`; child 0 the pickup zone (tag "pickup", trigger) with
//                              the offroad marker (child 0) and the city marker (child 1); child 1
//                              the body, whose first renderer wears the clothes texture
//   companionPassengerTemplate()  root "person2", tag "pickup2": changeanimationsother, Animator, the
//                              path mover `spline2`; child 0 its ground shadow; child 1 the body
//   passengerTextures()        GameManager::personmaterial: four cloth patterns (indexes 0..3)
//                              that the dyed passengers' material colour tints
//   companionAnimatorController()  GameManager::person2anim
//
// Figures are built 1 / 0.7 times their size in the world, because the director scales each
// placed passenger to 0.7: a passenger stands 1.7 m tall and its pickup zone is 8 m across.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Template.h"
#include "platform/render/Texture.h"

namespace fm {

class AnimatorController;
class SmooothFollow;

// `camera` is the scene's chase camera that the passenger's leaving slows down; when it is null,
// the first SmooothFollow of the scene at the time the passenger is placed is used.
// `placedScale` is the scale the director places a passenger at (0.7 offroad, 1 in the city).
// `zoneOffset` puts the pickup zone that far from where the passenger waits (world metres in the
// passenger's axes), so that the vehicle parks beside the passenger rather than on them. `dyed`
// dresses the pair from a palette of dyes, two apart that never match, over the cloth patterns of
// passengerTextures() (the director's textures keep the dye).
Template firstPassengerTemplate(Handle<SmooothFollow> camera = nullptr, float placedScale = 0.7f,
                                const glm::vec3& zoneOffset = glm::vec3(0), bool dyed = false);
Template companionPassengerTemplate(Handle<SmooothFollow> camera = nullptr, float placedScale = 0.7f,
                                    bool dyed = false);

// A pedestrian of one of four looks, life size, tagged "pedestrian": Animator ("walk", "idle",
// "death"), child 0 its figure, and its body's BoxCollider. The city adds the walker, the trigger
// volume and deathcheck.
Template pedestrianTemplate(int look);
std::shared_ptr<AnimatorController> pedestrianAnimatorController();

std::vector<TexturePtr> passengerTextures();

// "walk", "sit" and "movesit" as the first passenger shows them, but waving at the driver while
// waiting instead of standing idle.
std::shared_ptr<AnimatorController> companionAnimatorController();
// The first passenger's own controller (idle, walk, sit).
std::shared_ptr<AnimatorController> passengerAnimatorController();

// The pickup zone's size in world metres (x, y, z), once the passenger is scaled to 0.7.
inline constexpr float kPickupZoneWidth = 8;
inline constexpr float kPickupZoneHeight = 3;

}  // namespace fm
