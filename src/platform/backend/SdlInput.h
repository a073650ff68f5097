// Turns SDL's input into the game's one kind of input: presses of its on-screen controls.
//
//   mouse           one touch pointer (id 0), left button
//   touch fingers   one pointer each, several at once (hold "Throttle" and steer with the other hand)
//   keyboard        W / Up hold "Throttle", S / Down hold "Brake" (brake and reverse), A / Left hold
//                   "Left", D / Right hold "Right", Escape clicks "Pause" (or "Resume" on the pause
//                   overlay), C clicks "ChangeCameraView" where the scene has one, Enter the
//                   screen's way forward ("Next", "Resume", "Restart", "ok"), 1..9 and 0 the
//                   level buttons "Level1".."Level10"
//   gamepad         right trigger / A throttle, left trigger / B brake, left stick / d-pad steer,
//                   Start = Escape, Y = C, right stick = the orbit axes "Horizontal1", "Vertical1"
//   accelerometer   the device's sideways tilt, for the vehicle kit's tilt steering; without one,
//                   the steering keys and the left stick tilt while tilt steering is on
// Held keys press the named control as a finger would (UiSystem::press) and release it when no key
// or stick holds it any more; a control that is hidden when its key goes down is pressed as soon as
// it shows while the key is still held.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

#include "platform/core/Handle.h"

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
  void clickControl(const char* name);
  bool clickControlIfShown(const char* name);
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
};

}  // namespace fm
