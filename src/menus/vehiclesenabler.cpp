#include "menus/vehiclesenabler.h"

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/UiSystem.h"
#include "state/constants.h"

namespace fm {

namespace {

// The camera closes this many times the frame time of the remaining way each frame.
constexpr float kGlideRate = 2;
// Degrees per second per pixel of pointer x, right of the drag's start and elsewhere.
constexpr float kTurnRight = 0.1f;
constexpr float kTurnLeft = -0.3f;

void show(const Handle<GameObject>& o) {
  if (GameObject* g = o.get(); g && !g->activeSelf()) g->setActive(true);
}
void hide(const Handle<GameObject>& o) {
  if (GameObject* g = o.get(); g && g->activeSelf()) g->setActive(false);
}
bool shown(const Handle<GameObject>& o) {
  GameObject* g = o.get();
  return g && g->activeSelf();
}

}  // namespace

void vehiclesenabler::awake() { instance = this; }

void vehiclesenabler::describe(FieldList& fields) const {
  fields.add("rickshawmenu", rickshawmenu);
  fields.add("qingchimenu", qingchimenu);
  fields.add("mainmenurickshaw", mainmenurickshaw);
  fields.add("menucamera", menucamera);
  fields.add("cam", cam);
  fields.add("touch", touch);
}

void vehiclesenabler::enableRickshaw() {
  show(rickshawmenu);
  hide(qingchimenu);
  show(cam);
}

void vehiclesenabler::enableQingchi() {
  show(qingchimenu);
  hide(rickshawmenu);
  show(cam);
}

void vehiclesenabler::DisableAll() {
  hide(rickshawmenu);
  hide(cam);
  hide(qingchimenu);
}

void vehiclesenabler::enableMainMenu() {
  show(menucamera);
  show(mainmenurickshaw);
}

void vehiclesenabler::disablemainmenu() {
  hide(menucamera);
  hide(mainmenurickshaw);
}

void vehiclesenabler::EnableCamera() { show(cam); }

void vehiclesenabler::BeganDrag() { touch = engine().ui().pointerPosition().x; }

void vehiclesenabler::RotatePlayer() {
  const float p = engine().ui().pointerPosition().x;
  const float k = p > touch ? kTurnRight : kTurnLeft;
  const float degrees = time().deltaTime() * p * k;
  if (shown(rickshawmenu)) turnSelected(*rickshawmenu.get(), degrees);
  if (shown(qingchimenu)) turnSelected(*qingchimenu.get(), degrees);
}

void vehiclesenabler::update() {
  if (shown(rickshawmenu)) glide(points, lookatpoints);
  if (shown(qingchimenu)) glide(otherpoints, otherlookatpoints);
}

void vehiclesenabler::glide(const std::vector<Handle<GameObject>>& positions,
                            const std::vector<Handle<GameObject>>& targets) {
  GameObject* camera = cam.get();
  if (!camera) return;
  // The two modes share one selection, so it may name a variant this set does not have: such a
  // selection leaves the camera where it is rather than reading past the set's points.
  const auto index = static_cast<std::size_t>(constants::currentplayer);
  if (constants::currentplayer < 0 || index >= positions.size() || index >= targets.size()) return;
  GameObject* point = positions[index].get();
  GameObject* target = targets[index].get();
  if (!point || !target) return;
  Transform& t = camera->transform();
  const float factor = glm::clamp(kGlideRate * time().deltaTime(), 0.0f, 1.0f);
  t.setPosition(glm::mix(t.position(), point->transform().position(), factor));
  t.lookAt(target->transform().position());
}

void vehiclesenabler::turnSelected(GameObject& set, float degrees) {
  GameObject* model = set.child(constants::currentplayer);
  if (!model) return;
  model->transform().rotate({0, 0, degrees});
}

}  // namespace fm
