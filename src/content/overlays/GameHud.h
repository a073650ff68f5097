// The driving HUD both gameplay scenes show, built in one place so that they look alike: the
// panel tagged "HudMenu" with the leg timer, the money, the parking meter ring with its "P", the
// pickup indicator and the kit's round driving buttons (icons for Left, Right, Brake and
// Throttle), and the sound switch beside the pause button. The city asks for its extras: the
// damage bar, the deliveries count, the steering-mode button and the fare panel.
//
// Top row, left to right: money (the corner map goes under it), the pickup indicator and the
// parking meter, the timer at the centre, the camera, sound and pause buttons in the corner. The
// middle of the top stays clear: the chase camera shows the guide arrow there.
#pragma once

#include <glm/glm.hpp>

namespace fm {

class Button;
class Engine;
class GameObject;
class Image;
class Text;

namespace GameHud {

struct Options {
  // The damage bar under the money, framed, with its label.
  bool damageBar = false;
  // "targetsCompleted": the deliveries so far, under the money.
  bool deliveries = false;
  // The tilt-steering switch, an icon showing the current steering.
  bool steeringMode = false;
  // The fare panel over the HUD: "targetspanel" with "rewardtext" and "collect" holding "ok".
  bool farePanel = false;
};

struct Parts {
  GameObject* panel = nullptr;  // "HudMenu"
  Text* timer = nullptr;        // "TimerText"
  Text* score = nullptr;
  GameObject* controls = nullptr;  // the kit's driving buttons
  GameObject* allsounds = nullptr;
  Image* damagebar = nullptr;
  Text* targetsCompleted = nullptr;
  GameObject* targetspanel = nullptr;
  Text* rewardtext = nullptr;
  GameObject* collect = nullptr;
  Button* ok = nullptr;
};

// Where the corner map's top left corner goes (from the panel's top left), under whatever the
// options put under the money.
glm::vec2 mapCorner(const Options& options);

Parts build(Engine& engine, const Options& options = {});

}  // namespace GameHud
}  // namespace fm
