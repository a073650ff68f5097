// What both passengers (changeanimations, changeanimationsother) reach in the scene: the mode, the
// level director of that mode, and the vehicle's child layout. Every lookup that finds nothing logs
// a "PASSENGER:" warning naming what is missing and returns null or false, so that the caller skips
// the step that needed it and the mission goes on.
//
// The mode is the settings key "Mode", read afresh at every call: 1 city (director `spawner`), 2
// offroad (director `GameManager`), each reached through its static `instance`.
#pragma once

#include <optional>
#include <string_view>

namespace fm {

class Engine;
class GameManager;
class GameObject;
class PathMover;
class spawner;

class PassengerLinks {
 public:
  static constexpr int kBoardingPathChild = 0;
  static constexpr int kSeat1Child = 1;
  static constexpr int kSeat2Child = 2;
  static constexpr int kOffroadAlightingChild = 3;
  static constexpr int kCityAlightingChild = 4;

  static int mode(Engine& engine);
  static bool cityMode(Engine& engine);
  static bool offroadMode(Engine& engine);
  // Warns once per `warned` flag when "Mode" is neither 1 nor 2: no drop point is created then and
  // the boarding never ends. True when the mode is one of the two.
  static bool knownMode(Engine& engine, bool& warned, std::string_view who);
  // Levels 1, 3, 5 and 7 and city pickup indexes 1, 3, 5 and 7 have a second passenger.
  static bool companionNumber(int n) { return n == 1 || n == 3 || n == 5 || n == 7; }

  // The directors, or null with a warning naming `who` (the calling component).
  static spawner* cityDirector(Engine& engine, std::string_view who);
  static GameManager* offroadDirector(Engine& engine, std::string_view who);
  // The city director's pickup index; nothing (and a warning) without a city director.
  static std::optional<int> cityRandpickup(Engine& engine, std::string_view who);

  // Child `index` of the vehicle, or null with a warning.
  static GameObject* vehicleChild(Engine& engine, GameObject* vehicle, int index, std::string_view who);
  // The boarding path: the vehicle's child 0's child 0, whose children are its waypoints.
  static GameObject* boardingPath(Engine& engine, GameObject* vehicle, std::string_view who);
  // Sends `mover` along the boarding path from its first waypoint; false when either is missing.
  static bool walkBoardingPath(Engine& engine, PathMover* mover, GameObject* vehicle, std::string_view who);
};

}  // namespace fm
