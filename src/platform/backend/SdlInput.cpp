#include "platform/backend/SdlInput.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitSettings.h"
#include "platform/services/InputAxes.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

constexpr float kTriggerThreshold = 0.3f;  // of full travel
constexpr float kStickThreshold = 0.4f;
constexpr float kStickDeadZone = 0.15f;
constexpr float kGravity = 9.80665f;  // m/s^2: full tilt reads one g sideways

float axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

}  // namespace

SdlInput::SdlInput(Engine& engine) : engine_(engine) {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      sensor_ = SDL_SensorOpen(i);
      if (sensor_) break;
    }
}

SdlInput::~SdlInput() {
  if (pad_) SDL_GameControllerClose(pad_);
  if (sensor_) SDL_SensorClose(sensor_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

glm::vec2 SdlInput::toScreen(float x, float y, glm::ivec2 windowSize, glm::ivec2 drawable) const {
  // Window coordinates start top left with y down; the UI's screen pixels bottom left with y up.
  const glm::vec2 scale = glm::vec2(drawable) / glm::vec2(glm::max(windowSize, glm::ivec2(1)));
  return {x * scale.x, (static_cast<float>(windowSize.y) - y) * scale.y};
}

int SdlInput::fingerPointer(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  int id = kFirstFingerPointer;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [f, p] : fingers_) taken = taken || p == id;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

void SdlInput::hold(const std::string& control, Holder holder, bool on) {
  if (on)
    holders_[control].insert(holder);
  else
    holders_[control].erase(holder);
}

bool SdlInput::clickControl(const char* name) {
  auto* s = engine_.ui().findPressable<Selectable>(name);
  return s && engine_.ui().click(*s);
}

bool SdlInput::driving() const {
  for (const char* name : kDrivingControls)
    if (engine_.ui().findPressable<KitButton>(name)) return true;
  return false;
}

void SdlInput::navigate(UiSystem::FocusMove move) {
  // The first move shows the focus on the screen's way forward, when it has one.
  for (const char* name : kWayForward)
    if (engine_.ui().findPressable<Selectable>(name)) {
      engine_.ui().moveFocus(move, name);
      return;
    }
  engine_.ui().moveFocus(move);
}

void SdlInput::goForward() {
  // The focused control, else the screen's way forward, so that a level can be chosen, played and
  // followed by the next one without a mouse.
  if (engine_.ui().clickFocused()) return;
  for (const char* name : kWayForward)
    if (clickControl(name)) return;
}

bool SdlInput::goBack() {
  for (Selectable* s : engine_.ui().focusCandidates())
    if (s->gameObject().name() == "Back") return engine_.ui().click(*s);
  return false;
}

void SdlInput::escape() {
  // Back where the topmost overlay has one; pause while playing; resume on the pause overlay. On a
  // result overlay none of them can be pressed, and Escape does nothing.
  if (goBack()) return;
  if (!clickControl("Pause")) clickControl("Resume");
}

void SdlInput::arrow(const char* control, UiSystem::FocusMove move, bool down, bool repeat) {
  // Arrows drive while the vehicle's controls can be pressed; on a menu they move the focus. The
  // hold is kept either way, so a key held through a menu drives once the controls are back.
  if (down && !driving()) navigate(move);
  if (!repeat) hold(control, Holder::Keyboard2, down);
}

void SdlInput::releaseAll() {
  for (auto& [name, set] : holders_) set.clear();
  engine_.ui().pointerCancel(kMousePointer);
  for (const auto& [finger, id] : fingers_) engine_.ui().pointerCancel(id);
  fingers_.clear();
}

void SdlInput::handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawable) {
  UiSystem& ui = engine_.ui();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events too; their mouse copies would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        ui.clearFocus();
        ui.pointerDown(kMousePointer, toScreen(event.button.x, event.button.y, windowSize, drawable));
      } else {
        ui.pointerUp(kMousePointer, toScreen(event.button.x, event.button.y, windowSize, drawable));
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      ui.pointerMove(kMousePointer, toScreen(event.motion.x, event.motion.y, windowSize, drawable));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const glm::vec2 p(event.tfinger.x * drawable.x, (1.0f - event.tfinger.y) * drawable.y);
      const int id = fingerPointer(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        ui.clearFocus();
        ui.pointerDown(id, p);
      } else if (event.type == SDL_FINGERMOTION) {
        ui.pointerMove(id, p);
      } else {
        ui.pointerUp(id, p);
        fingers_.erase(event.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_W:
          hold("Throttle", Holder::Keyboard1, down);
          break;
        case SDL_SCANCODE_UP:
          arrow("Throttle", UiSystem::FocusMove::Up, down, event.key.repeat != 0);
          break;
        case SDL_SCANCODE_S:
          hold("Brake", Holder::Keyboard1, down);
          break;
        case SDL_SCANCODE_DOWN:
          arrow("Brake", UiSystem::FocusMove::Down, down, event.key.repeat != 0);
          break;
        case SDL_SCANCODE_A:
          hold("Left", Holder::Keyboard1, down);
          break;
        case SDL_SCANCODE_LEFT:
          arrow("Left", UiSystem::FocusMove::Left, down, event.key.repeat != 0);
          break;
        case SDL_SCANCODE_D:
          hold("Right", Holder::Keyboard1, down);
          break;
        case SDL_SCANCODE_RIGHT:
          arrow("Right", UiSystem::FocusMove::Right, down, event.key.repeat != 0);
          break;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // a phone's back button
          if (down && !event.key.repeat) escape();
          break;
        case SDL_SCANCODE_C:
          if (down && !event.key.repeat) clickControl("ChangeCameraView");
          break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
          if (down && !event.key.repeat) goForward();
          break;
        default:
          // 1 to 9 and 0 pick levels 1 to 10 on the level selection.
          if (down && !event.key.repeat && event.key.keysym.scancode >= SDL_SCANCODE_1 &&
              event.key.keysym.scancode <= SDL_SCANCODE_0) {
            const int level = event.key.keysym.scancode - SDL_SCANCODE_1 + 1;
            clickControl(("Level" + std::to_string(level)).c_str());
          }
          break;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad_) pad_ = SDL_GameControllerOpen(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == event.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        for (auto& [name, set] : holders_)
          for (Holder h :
               {Holder::GamepadTrigger, Holder::GamepadButton, Holder::GamepadStick, Holder::GamepadPad})
            set.erase(h);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      switch (event.cbutton.button) {
        // While driving A and B are throttle and brake; on a menu they press the focused button
        // and go back.
        case SDL_CONTROLLER_BUTTON_A:
          if (down && !driving())
            goForward();
          else
            hold("Throttle", Holder::GamepadButton, down);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          if (down && !driving()) {
            if (!goBack()) clickControl("Resume");
          } else {
            hold("Brake", Holder::GamepadButton, down);
          }
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          if (down && !driving()) navigate(UiSystem::FocusMove::Left);
          hold("Left", Holder::GamepadPad, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          if (down && !driving()) navigate(UiSystem::FocusMove::Right);
          hold("Right", Holder::GamepadPad, down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          if (down && !driving()) navigate(UiSystem::FocusMove::Up);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          if (down && !driving()) navigate(UiSystem::FocusMove::Down);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          if (down) escape();
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          if (down) clickControl("ChangeCameraView");
          break;
        default:
          break;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys and fingers let go while the window is away never send their release.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      break;
    default:
      break;
  }
}

void SdlInput::update() {
  if (pad_) {
    hold("Throttle", Holder::GamepadTrigger,
         axisValue(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold);
    hold("Brake", Holder::GamepadTrigger,
         axisValue(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold);
    const float x = axisValue(pad_, SDL_CONTROLLER_AXIS_LEFTX);
    const float y = axisValue(pad_, SDL_CONTROLLER_AXIS_LEFTY);
    hold("Left", Holder::GamepadStick, x < -kStickThreshold);
    hold("Right", Holder::GamepadStick, x > kStickThreshold);
    // On a menu the left stick moves the focus one step each time it leaves the middle.
    const int stickX = x < -kStickThreshold ? -1 : x > kStickThreshold ? 1 : 0;
    const int stickY = y < -kStickThreshold ? -1 : y > kStickThreshold ? 1 : 0;
    const bool newX = stickX != 0 && stickX != leftStickStep_.x;
    const bool newY = stickY != 0 && stickY != leftStickStep_.y;
    if ((newX || newY) && !driving()) {
      if (newX)
        navigate(stickX < 0 ? UiSystem::FocusMove::Left : UiSystem::FocusMove::Right);
      else
        navigate(stickY < 0 ? UiSystem::FocusMove::Up : UiSystem::FocusMove::Down);
    }
    leftStickStep_ = {stickX, stickY};
    // The orbit camera's axes follow the right stick; only moves of the stick write them, so a
    // touch drag on the orbit area keeps working when the stick rests.
    glm::vec2 stick(axisValue(pad_, SDL_CONTROLLER_AXIS_RIGHTX),
                    -axisValue(pad_, SDL_CONTROLLER_AXIS_RIGHTY));
    if (glm::length(stick) < kStickDeadZone) stick = glm::vec2(0);
    if (stick != rightStick_) {
      engine_.input().setAxis("Horizontal1", stick.x);
      engine_.input().setAxis("Vertical1", stick.y);
      rightStick_ = stick;
    }
  }

  UiSystem& ui = engine_.ui();
  for (auto& [name, set] : holders_) {
    const bool wanted = !set.empty();
    Handle<Selectable>& mine = pressed_[name];
    Selectable* held = mine.get();
    if (held && !held->pressed()) held = nullptr;  // its press was cancelled (hidden, disabled)
    if (wanted && !held) {
      // Only the vehicle's own controls are held, and only where a finger could hold them now.
      Selectable* target = ui.findPressable<KitButton>(name);
      if (target && ui.press(*target))
        mine = target;
      else
        mine.reset();
    } else if (!wanted && held) {
      ui.release(*held);
      mine.reset();
    }
  }

  KitSettings& kit = KitSettings::of(engine_);
  const std::optional<float> sourced = tiltSource_ ? tiltSource_() : std::nullopt;
  if (sourced) {
    kit.setTilt(glm::clamp(*sourced, -1.0f, 1.0f));
  } else if (sensor_) {
    float data[3] = {0, 0, 0};
    // SDL gives the device's own axes (+y toward the top in portrait). Held in landscape with its
    // top to the left, the screen's right is -y, and lowering the right side shows as +y.
    if (SDL_SensorGetData(sensor_, data, 3) == 0) kit.setTilt(glm::clamp(data[1] / kGravity, -1.0f, 1.0f));
  } else if (kit.tiltSteering()) {
    // No sensor: with the steering buttons hidden, the steering keys and the stick tilt instead.
    const bool left = !holders_["Left"].empty(), right = !holders_["Right"].empty();
    float tilt = left == right ? 0.0f : (right ? 1.0f : -1.0f);
    if (pad_) {
      const float x = axisValue(pad_, SDL_CONTROLLER_AXIS_LEFTX);
      if (std::abs(x) > kStickDeadZone) tilt = x;
    }
    kit.setTilt(tilt);
  }
}

}  // namespace fm
