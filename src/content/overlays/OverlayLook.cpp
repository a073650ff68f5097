/*
 * Builds the shared pieces of overlays and HUDs as child objects of a given parent. Each builder
 * creates the object, gives it a rectangle and then adds the components that draw it or take its
 * clicks. The pieces that name a sprite first make sure the sprites are registered, so callers
 * need no set-up call of their own. What comes back is the piece itself, for the caller to restyle
 * or wire up.
 */
#include "content/overlays/OverlayLook.h"

#include "content/textures/ProceduralTextures.h"
#include "platform/core/Engine.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fm::OverlayLook {

void ensureSprites(Engine& engine) {
  TextureLibrary& textures = TextureLibrary::of(engine);
  // One name stands for the whole set: once "icon_lock" is there the rest are not registered
  // again, so repeated calls cost one lookup.
  if (!textures.contains("icon_lock")) ProceduralTextures::registerAll(textures);
}

RectTransform* place(GameObject& o, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  auto* r = o.addComponent<RectTransform>();
  // With both anchors on one point the rectangle does not stretch with its parent, so the size
  // delta is its full size.
  r->setAnchors(anchor, anchor);
  // The offset joins the same point of both rectangles: anchor {1, 0} with offset {-30, 30} puts
  // the bottom right corner 30 left of and 30 above the parent's.
  r->setPivot(anchor);
  r->setSizeDelta(size);
  r->setAnchoredPosition(offset);
  return r;
}

GameObject* fullScreen(Engine& e, GameObject& parent, std::string name, glm::vec4 colour) {
  GameObject* o = e.createObject(std::move(name), &parent);
  o->addComponent<RectTransform>()->stretchToParent();
  o->addComponent<Image>()->setColor(colour);
  return o;
}

Image* panel(Engine& e, GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset,
             glm::vec4 colour) {
  ensureSprites(e);
  GameObject* o = e.createObject(std::move(name), &parent);
  place(*o, anchor, size, offset);
  auto* image = o->addComponent<Image>();
  image->setSprite("panel");
  image->setColor(colour);
  // Only a default: the HUD's damage frame, 34 high, sets 17 afterwards.
  image->setSliceBorder(kPanelCorner);
  image->setDropShadow(kPanelShadow);
  return image;
}

Text* label(Engine& e, GameObject& parent, std::string name, std::string text, int size, glm::vec4 colour,
            glm::vec2 anchor, glm::vec2 box, glm::vec2 offset) {
  GameObject* o = e.createObject(std::move(name), &parent);
  place(*o, anchor, box, offset);
  auto* t = o->addComponent<Text>();
  t->setText(std::move(text));
  t->setFontSize(size);
  t->setColor(colour);
  t->setBold(true);
  t->setAlignment(TextAlignment::MiddleCenter);
  return t;
}

Button* button(Engine& e, GameObject& parent, std::string handler, std::string caption, glm::vec2 anchor,
               glm::vec2 size, glm::vec2 offset, int fontSize) {
  ensureSprites(e);
  GameObject* o = e.createObject(std::move(handler), &parent);
  place(*o, anchor, size, offset);
  auto* image = o->addComponent<Image>();
  image->setSprite("panel");
  image->setColor(kButton);
  image->setSliceBorder(kButtonCorner);
  image->setDropShadow(kButtonShadow);
  auto* t = o->addComponent<Text>();
  t->setText(std::move(caption));
  t->setFontSize(fontSize);
  t->setColor(kButtonText);
  t->setBold(true);
  t->setAlignment(TextAlignment::MiddleCenter);
  // No listener is attached yet; the caller adds its own through onClick().
  return o->addComponent<Button>();
}

Image* icon(Engine& e, GameObject& parent, std::string name, std::string sprite, glm::vec2 anchor, glm::vec2 size,
            glm::vec2 offset, glm::vec4 colour) {
  ensureSprites(e);
  GameObject* o = e.createObject(std::move(name), &parent);
  place(*o, anchor, size, offset);
  auto* image = o->addComponent<Image>();
  image->setSprite(std::move(sprite));
  image->setColor(colour);
  image->setRaycastTarget(false);
  return image;
}

}  // namespace fm::OverlayLook
