// The moving parts of a vehicle model, found by name under the vehicle so that the model can come
// from anywhere (boxes built in code or a glTF file whose nodes carry these names):
//   "wheel_front", "wheel_rear_left", "wheel_rear_right"  visible wheels, turned as the kit's
//                                                         "FrontWheel", "RearWheelLeft", "RearWheelRight"
//   "handlebar"                                           follows the front wheel's steering
//   "hand_left", "hand_right"                             the driver's hands: moved onto the handlebar,
//                                                         held on grips there and turned against it
// and the guide arrow over the vehicle.
#pragma once

namespace fm {

class Engine;
class GameObject;

namespace VehicleRotators {

// Visible wheels under `model` (an object at the vehicle's origin) at the centres of the kit's
// wheels of `vehicle`, named as above: a tyre of `radius` and `width` metres with a hub bar that
// shows it turning.
void addVisibleWheels(Engine& engine, GameObject& vehicle, GameObject& model, float radius, float width);
// Attaches the rotators to whichever of the named parts exist under `vehicle`; returns how many.
int attach(GameObject& vehicle);
// For a vehicle without physics wheels (the menu's street diorama): its visible wheels spin by a
// fixed angle each frame. Returns how many.
int spinWheels(GameObject& vehicle);
// The guide arrow, `height` metres above the vehicle's origin.
GameObject* addGuideArrow(Engine& engine, GameObject& vehicle, float height);

}  // namespace VehicleRotators
}  // namespace fm
