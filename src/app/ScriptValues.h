// The values and UI actions behind play-script paths and commands, kept apart from the parser.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace fm {

class Engine;

// Reads PATH ("settings.Mode", "object.Loading.exists", "comp.spawner.randpickup", "log", ...).
// False with `error` set when the path itself is malformed or unknown.
bool readScriptPath(Engine& engine, const std::string& path, nlohmann::json& value, std::string& error);

enum class PointerAction { Click, Press, Release };
// Pointer down and/or up on the first active button whose object is named `name`.
bool pointerOnButton(Engine& engine, const std::string& name, PointerAction action, std::string& error);
bool dragArea(Engine& engine, const std::string& name, float x1, float x2, std::string& error);
bool setSlider(Engine& engine, const std::string& name, float value, std::string& error);

// The UI and audio side of the paths above (ScriptUiValues.cpp).
double scriptListenerVolume(Engine& engine);
bool scriptUiValue(Engine& engine, const std::string& name, const std::string& field, nlohmann::json& value,
                   std::string& error);
bool scriptAudioValue(Engine& engine, const std::string& name, const std::string& field, nlohmann::json& value,
                      std::string& error);
bool scriptMixerValue(Engine& engine, const std::string& param, nlohmann::json& value, std::string& error);

}  // namespace fm
