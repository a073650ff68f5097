/*
 * Plays the menu click from the given object, treating a null object and one without an audio
 * source alike: a logged warning, then a normal return.
 */
#include "menus/ButtonSound.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

void playButtonSound(Engine& engine, GameObject* sound, std::string_view who) {
  AudioSource* source = sound ? sound->getComponent<AudioSource>() : nullptr;
  if (source)
    source->play();
  else
    engine.log().warning("MENU: " + std::string(who) + ": no click sound (object tagged \"btnsound\")");
}

}  // namespace fm
