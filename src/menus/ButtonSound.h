// The menus' click: the audio source on the object tagged "btnsound", which each menu component
// finds when it starts. A missing sound is a scene fault worth a warning, never a reason to stop the
// button from working.
#pragma once

#include <string_view>

namespace fm {

class Engine;
class GameObject;

// Plays the click on `sound`; warns (naming `who`) when it is missing or has no audio source.
void playButtonSound(Engine& engine, GameObject* sound, std::string_view who);

}  // namespace fm
