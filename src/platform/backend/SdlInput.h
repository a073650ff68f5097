// Turns SDL's input into the game's one kind of input: presses of its on-screen controls.
//
//   mouse           one touch pointer (id 0), left button
//   touch fingers   one pointer each, several at once (hold "Throttle" and steer with the other hand)
//   keyboard        W / Up hold "Throttle", S / Down hold "Brake" (brake and reverse), A / Left hold
//                   "Left", D / Right hold "Right", Escape clicks "Back" on a menu that has one,
//                   else "Pause" (or "Resume" on the pause overlay), C clicks "ChangeCameraView"
//                   where the scene has one, Enter the focused button or else the screen's way
//                   forward ("Next", "Resume", "Restart", "ok", "Accept", "Play"), 1..9 and 0 the level
//                   buttons "Level1".."Level10"
//   menus           while none of the vehicle's controls can be pressed (a menu or overlay is up)
//                   the arrow keys, the d-pad and the left stick move a visible focus between the
//                   buttons of the topmost overlay (UiSystem::moveFocus); Enter or A presses it,
//                   Escape or B is "Back"
//   gamepad         right trigger / A throttle, left trigger / B brake, left stick / d-pad steer,
//                   Start = Escape, Y = C, right stick = the orbit axes "Horizontal1", "Vertical1"
// A key presses only what a pointer could press at that moment (UiSystem::pointerCouldPress): never
// a hidden, disabled or non-interactable control, nor one under another overlay or on its way out.
//   accelerometer   the device's sideways tilt, for the vehicle kit's tilt steering; without one,
//                   the steering keys and the left stick tilt while tilt steering is on
// Held keys press the named kit control as a finger would (UiSystem::press) and release it when no
// key or stick holds it any more; a control that is hidden or covered when its key goes down is
// pressed as soon as a finger could reach it while the key is still held.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

#include "platform/core/Handle.h"
#include "platform/ui/UiSystem.h"

namespace fm {

class Engine;
class Selectable;

class SdlInput {
 public:
  // Pointer ids: the mouse, then fingers from here up (below UiSystem::kFirstScriptPointer).
  static constexpr int kMousePointer = 0;
  static constexpr int kFirstFingerPointer = 1;

  explicit SdlInput(Engine& engine);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // One SDL event; `windowSize` in window coordinates, `drawable` in pixels.
  void handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawable);
  // Once a frame, before the engine's frame: held controls, gamepad sticks, the tilt sensor.
  void update();

  // Whether SDL found an accelerometer.
  bool hasAccelerometer() const { return sensor_ != nullptr; }

 private:
  enum class Holder { Keyboard1, Keyboard2, GamepadTrigger, GamepadButton, GamepadStick, GamepadPad };
  void hold(const std::string& control, Holder holder, bool on);
  // Clicks the named control if a pointer could press it now.
  bool clickControl(const char* name);
  // Whether any of the vehicle's on-screen controls can be pressed: then arrows and A / B drive.
  bool driving() const;
  void arrow(const char* control, UiSystem::FocusMove move, bool down, bool repeat);
  void navigate(UiSystem::FocusMove move);
  void goForward();
  bool goBack();
  void escape();
  void releaseAll();
  glm::vec2 toScreen(float x, float y, glm::ivec2 windowSize, glm::ivec2 drawable) const;
  int fingerPointer(SDL_FingerID finger);

  Engine& engine_;
  std::map<std::string, std::set<Holder>> holders_;
  std::map<std::string, Handle<Selectable>> pressed_;
  std::map<SDL_FingerID, int> fingers_;
  SDL_GameController* pad_ = nullptr;
  SDL_Sensor* sensor_ = nullptr;
  glm::vec2 rightStick_{0};
  glm::ivec2 leftStickStep_{0};  // which way the left stick was out last frame, -1 / 0 / 1 per axis
  static constexpr const char* kDrivingControls[] = {"Throttle", "Brake", "Left", "Right"};
  static constexpr const char* kWayForward[] = {"Next", "Resume", "Restart", "ok", "Accept", "Play"};
};

}  // namespace fm
