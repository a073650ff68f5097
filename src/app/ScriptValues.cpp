/*
 * Turns a dotted script path into a JSON value. readScriptPath compares the path with one prefix
 * after another, strips the one that matches and passes the rest to a helper here, to the UI and
 * audio functions, or to the vehicle's hooks. Two outcomes are kept apart: a malformed or unknown
 * path returns false with `error` set, while a valid object, UI, audio or component path whose
 * subject is absent succeeds with null.
 */
#include "app/ScriptValues.h"

#include "platform/services/ScriptHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldList.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "state/constants.h"

namespace fm {

namespace {

using nlohmann::json;

// `o` may be null. `known` tells the caller whether a null result means a bad field name or just
// that there is nothing to report.
json objectField(GameObject* o, const std::string& field, bool& known) {
  known = true;
  // Answered before the null test below, as it is the one field with a real answer for a missing
  // object.
  if (field == "exists") return o != nullptr;
  // A field needs an entry here as well as a branch below. One listed without a branch would fall
  // through to the child count at the end.
  static const char* fields[] = {"active", "position", "euler", "local_position", "local_euler", "scale", "parent", "children",
                                 "texture"};
  known = std::find(std::begin(fields), std::end(fields), field) != std::end(fields);
  if (!known || !o) return nullptr;
  Transform& t = o->transform();
  if (field == "active") return o->activeInHierarchy();
  if (field == "position") return toJson(t.position());
  if (field == "euler") return toJson(t.eulerAngles());
  if (field == "local_position") return toJson(t.localPosition());
  if (field == "local_euler") return toJson(t.localEulerAngles());
  if (field == "scale") return toJson(t.localScale());
  if (field == "parent") return o->parent() ? json(o->parent()->name()) : json(nullptr);
  if (field == "texture") {
    // The main texture of the object's own renderer (a vehicle's body paint); null without one.
    const MeshRenderer* r = o->getComponent<MeshRenderer>();
    // The conditional yields a temporary TexturePtr, and binding it to a const reference keeps it
    // alive until the block ends.
    const TexturePtr& texture = r ? r->material()->mainTexture : nullptr;
    return texture ? json(texture->name()) : json(nullptr);
  }
  return o->childCount();
}

// "a.b.c" -> ("a.b", "c"): names may hold dots, the field never does.
bool splitLast(const std::string& rest, std::string& name, std::string& field) {
  const auto dot = rest.rfind('.');
  // Refuses a rest without a dot, one with an empty name (".active") and one with an empty field
  // ("Loading."). For "Wheel.L.position" the last dot is at 7, which gives "Wheel.L" and
  // "position".
  if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) return false;
  name = rest.substr(0, dot);
  field = rest.substr(dot + 1);
  return true;
}

json settingsValue(Engine& engine, const std::string& key) {
  auto v = engine.settings().find(key);
  // A key that is not stored reads as null and is no error. The key is the whole rest of the path,
  // so it may hold dots.
  if (!v) return nullptr;
  // The visit converts whichever alternative is stored, so each keeps its own JSON type.
  return std::visit([](const auto& x) { return json(x); }, *v);
}

json stateValue(Engine& engine, const std::string& field, bool& known) {
  known = true;
  const Time& time = engine.time();
  if (field == "scene") return engine.sceneIndex();
  if (field == "frame") return time.frameCount();
  if (field == "time") return time.time();
  if (field == "realtime") return time.realtime();
  if (field == "time_scale") return time.timeScale();
  if (field == "listener_volume") return scriptListenerVolume(engine);
  if (field == "fog") return RenderSettings::of(engine).fog();
  if (field == "overlays") {
    // Collects the tags of root objects that are not destroyed and whose template name begins with
    // "Menu/"; rfind with position 0 is a prefix test. Inactive ones count too, and with no match
    // the result is an empty array, not null.
    json tags = json::array();
    for (GameObject* o : engine.objects())
      if (!o->parent() && !o->destroyed() && o->templateName().rfind("Menu/", 0) == 0) tags.push_back(o->tag());
    return tags;
  }
  if (field == "ads.banner") return engine.ads().bannerShown();
  if (field == "ads.interstitials") return engine.ads().interstitialRequests();
  if (field == "ads.banners") return engine.ads().bannerRequests();
  known = false;
  return nullptr;
}

}  // namespace

bool readScriptPath(Engine& engine, const std::string& path, json& value, std::string& error) {
  // Fills `rest` only when something follows the prefix. A bare "settings." therefore matches no
  // branch and ends as an unknown path.
  auto prefixed = [&](const char* prefix, std::string& rest) {
    const std::string p = prefix;
    if (path.rfind(p, 0) != 0 || path.size() == p.size()) return false;
    rest = path.substr(p.size());
    return true;
  };
  std::string rest, name, field;
  bool known = true;
  if (path == "log") {
    value = json(engine.log().linesSinceMark());
    return true;
  }
  if (prefixed("settings.", rest)) {
    value = settingsValue(engine, rest);
    return true;
  }
  if (prefixed("constants.", rest)) {
    FieldList fields;
    // The wanted field is named before describe() runs, and contains() then tells whether there is
    // such a field.
    fields.only(rest);
    constants::describe(fields);
    if (!fields.values().contains(rest)) return error = "constants has no field '" + rest + "'", false;
    value = fields.values()[rest];
    return true;
  }
  if (prefixed("state.", rest)) {
    value = stateValue(engine, rest, known);
    if (!known) return error = "unknown path '" + path + "'", false;
    return true;
  }
  if (prefixed("count.tag.", rest)) {
    value = engine.countWithTag(rest);
    return true;
  }
  if (prefixed("object.", rest) || prefixed("tag.", rest)) {
    if (!splitLast(rest, name, field)) return error = "path '" + path + "' needs NAME.FIELD", false;
    // Two prefixes share this branch, and the first letter tells them apart: 'o' for "object.",
    // 't' for "tag.".
    GameObject* o = path[0] == 'o' ? engine.findByName(name) : engine.findWithTag(name);
    value = objectField(o, field, known);
    if (!known) return error = "unknown object field '" + field + "' in '" + path + "'", false;
    return true;
  }
  if (prefixed("ui.", rest)) {
    if (!splitLast(rest, name, field)) return error = "path '" + path + "' needs NAME.FIELD", false;
    return scriptUiValue(engine, name, field, value, error);
  }
  if (prefixed("audio.", rest)) {
    if (!splitLast(rest, name, field)) return error = "path '" + path + "' needs NAME.FIELD", false;
    return scriptAudioValue(engine, name, field, value, error);
  }
  if (prefixed("mixer.", rest)) return scriptMixerValue(engine, rest, value, error);
  if (prefixed("comp.", rest)) {
    // Split at the first dot, unlike splitLast, so here the field may hold dots and the type may
    // not: "spawner.a.b" gives type "spawner" and field "a.b".
    const auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
      return error = "path '" + path + "' needs TYPE.FIELD", false;
    const std::string type = rest.substr(0, dot);
    field = rest.substr(dot + 1);
    Component* c = engine.findComponentByTypeName(type);
    if (!c) {
      value = nullptr;
      return true;
    }
    // Taken from the component itself before describe() is asked, so a described field named
    // "enabled" could not be read through this path.
    if (field == "enabled") {
      value = c->enabled();
      return true;
    }
    FieldList fields;
    fields.only(field);
    c->describe(fields);
    if (!fields.values().contains(field)) return error = type + " has no field '" + field + "'", false;
    value = fields.values()[field];
    return true;
  }
  if (prefixed("vehicle.", rest)) {
    // The vehicle is reached through a service, so this code needs no vehicle type. Without the
    // service the path is an error, not null.
    auto* hooks = engine.service<ScriptHooks>();
    if (!hooks) return error = "'" + path + "' needs the vehicle, which this game has not built yet", false;
    return hooks->vehicleValue(rest, value, error);
  }
  error = "unknown path '" + path + "'";
  return false;
}

}  // namespace fm
