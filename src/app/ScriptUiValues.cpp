/*
 * Answers a play script's questions about UI elements, audio sources and the mixer, and carries
 * out its clicks, drags and slider moves. Objects are looked up by name on each call, so nothing
 * is remembered between script lines. An element or audio source that is absent reads as JSON
 * null, which a script can test for, while an unknown field or mixer parameter is an error. The
 * pointer and drag actions leave the wording of a refused control to refusal().
 */
#include "app/ScriptValues.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

// Why a named control cannot take a script's pointer, for the error line.
std::string refusal(Engine& engine, const std::string& kind, const std::string& name) {
  // The UI lookup goes before the engine-wide name search, the same order as in scriptUiValue and
  // setSlider, so a name shared by two objects means the same one in all three.
  GameObject* o = engine.ui().findElement(name);
  if (!o) o = engine.findByName(name);
  if (!o) return "no active " + kind + " named '" + name + "'";
  // The last message is reached by elimination: the object was found and is active.
  if (!o->activeInHierarchy()) return "the " + kind + " '" + name + "' is hidden";
  return "the " + kind + " '" + name + "' is not interactable";
}

}  // namespace

double scriptListenerVolume(Engine& engine) { return engine.audio().listenerVolume(); }

bool scriptUiValue(Engine& engine, const std::string& name, const std::string& field, nlohmann::json& value,
                   std::string& error) {
  GameObject* o = engine.ui().findElement(name);
  if (!o) o = engine.findByName(name);
  if (!o) {
    // Without an object there is nothing to hand to elementField, so this list judges the field
    // instead. For an absent element "text" gives null, but "txet" is still an error. A field that
    // elementField learns must be added here too, or scripts fail on it whenever the element is
    // absent.
    static const char* known[] = {"text",  "fill", "enabled", "active", "interactable", "value",
                                  "sprite", "x",    "y",       "width",  "height"};
    if (std::find(std::begin(known), std::end(known), field) == std::end(known))
      return error = "unknown UI field '" + field + "'", false;
    value = nullptr;
    return true;
  }
  auto v = UiSystem::elementField(*o, field);
  if (!v) return error = "unknown UI field '" + field + "'", false;
  value = *v;
  return true;
}

bool scriptAudioValue(Engine& engine, const std::string& name, const std::string& field, nlohmann::json& value,
                      std::string& error) {
  // Checked before the lookup, so a misspelt field is reported even when the object does not
  // exist.
  if (field != "playing" && field != "volume") return error = "unknown audio field '" + field + "'", false;
  GameObject* o = engine.findByName(name);
  AudioSource* source = o ? o->getComponent<AudioSource>() : nullptr;
  if (!source) {
    value = nullptr;
    return true;
  }
  // Both branches are wrapped in json because a conditional has one common type, and a boolean
  // beside a number would come out as a number.
  value = field == "playing" ? nlohmann::json(source->isPlaying()) : nlohmann::json(source->volume());
  return true;
}

bool scriptMixerValue(Engine& engine, const std::string& param, nlohmann::json& value, std::string& error) {
  AudioMixer* mixer = engine.audio().findMixer("Sound");
  // An error and not null, unlike an absent audio source: registerContent makes this mixer before
  // any scene is built.
  if (!mixer) return error = "there is no mixer \"Sound\"", false;
  auto db = mixer->getFloat(param);
  if (!db) return error = "the mixer \"Sound\" has no parameter '" + param + "'", false;
  value = *db;
  return true;
}

bool pointerOnButton(Engine& engine, const std::string& name, PointerAction action, std::string& error) {
  // Any control takes the pointer: push buttons and the kit's held buttons ("Throttle") alike.
  Selectable* button = engine.ui().findActive<Selectable>(name);
  if (!button) return error = refusal(engine, "button", name), false;
  bool ok = true;
  switch (action) {
    case PointerAction::Click: ok = engine.ui().click(*button); break;
    case PointerAction::Press: ok = engine.ui().press(*button); break;
    // Returns by itself because a failed release means there was no press to end, which refusal()
    // has no words for.
    case PointerAction::Release:
      if (!engine.ui().release(*button)) return error = "the button '" + name + "' is not pressed", false;
      return true;
  }
  if (!ok) error = refusal(engine, "button", name);
  return ok;
}

bool dragArea(Engine& engine, const std::string& name, float x1, float x2, std::string& error) {
  DragArea* area = engine.ui().findActive<DragArea>(name);
  // The null test comes first, so drag() is reached only with a real area.
  if (!area || !engine.ui().drag(*area, x1, x2)) return error = refusal(engine, "drag area", name), false;
  return true;
}

bool setSlider(Engine& engine, const std::string& name, float value, std::string& error) {
  GameObject* o = engine.ui().findElement(name);
  if (!o) o = engine.findByName(name);
  // Looked up without findActive so that a missing slider and a hidden one get different messages.
  Slider* slider = o ? o->getComponent<Slider>() : nullptr;
  if (!slider) return error = "no slider named '" + name + "'", false;
  if (!o->activeInHierarchy()) return error = "the slider '" + name + "' is hidden", false;
  slider->setValue(value);
  return true;
}

}  // namespace fm
