// The look every overlay and HUD shares: rounded panels and buttons with soft drop shadows, icons,
// labels and the colours they come in. The menus, the result screens and the HUDs build their
// pieces with these, so that one change restyles them all.
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace fm {

class Button;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Text;

namespace OverlayLook {

// Colours, RGBA 0..1.
inline constexpr glm::vec4 kDim{0.02f, 0.03f, 0.06f, 0.62f};
inline constexpr glm::vec4 kPanel{0.14f, 0.17f, 0.24f, 1.0f};
inline constexpr glm::vec4 kPanelInset{0.09f, 0.11f, 0.16f, 1.0f};
inline constexpr glm::vec4 kButton{0.98f, 0.72f, 0.14f, 1.0f};
inline constexpr glm::vec4 kButtonText{0.16f, 0.10f, 0.02f, 1.0f};
inline constexpr glm::vec4 kTitle{1.0f, 0.86f, 0.35f, 1.0f};
inline constexpr glm::vec4 kClearTitle{0.55f, 0.95f, 0.45f, 1.0f};
inline constexpr glm::vec4 kFailTitle{1.0f, 0.45f, 0.38f, 1.0f};
inline constexpr glm::vec4 kBodyText{0.92f, 0.94f, 0.98f, 1.0f};
inline constexpr glm::vec4 kLocked{0.30f, 0.34f, 0.42f, 1.0f};
inline constexpr glm::vec4 kLockedText{0.80f, 0.84f, 0.90f, 1.0f};

// Corner rounding and shadow depth, canvas units.
inline constexpr float kPanelCorner = 28;
inline constexpr float kButtonCorner = 20;
inline constexpr float kPanelShadow = 18;
inline constexpr float kButtonShadow = 8;

// Adds the game's sprites to the texture library unless they are there already.
void ensureSprites(Engine& engine);

// A rectangle anchored (and pivoted) at `anchor` of its parent, `offset` from there.
RectTransform* place(GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0, 0});

// A full-screen image that takes the pointer, so nothing under it can be pressed.
GameObject* fullScreen(Engine& engine, GameObject& parent, std::string name, glm::vec4 colour);

// A rounded panel with a drop shadow.
Image* panel(Engine& engine, GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size,
             glm::vec2 offset = {0, 0}, glm::vec4 colour = kPanel);

// A bold text in its own rectangle, centred.
Text* label(Engine& engine, GameObject& parent, std::string name, std::string text, int size, glm::vec4 colour,
            glm::vec2 anchor, glm::vec2 box, glm::vec2 offset = {0, 0});

// A rounded button named after its handler, its caption drawn on its own object (over its image,
// under its children).
Button* button(Engine& engine, GameObject& parent, std::string handler, std::string caption, glm::vec2 anchor,
               glm::vec2 size, glm::vec2 offset, int fontSize = 34);

// An icon sprite that lets the pointer through to the control under it.
Image* icon(Engine& engine, GameObject& parent, std::string name, std::string sprite, glm::vec2 anchor,
            glm::vec2 size, glm::vec2 offset = {0, 0}, glm::vec4 colour = {1, 1, 1, 1});

}  // namespace OverlayLook
}  // namespace fm
