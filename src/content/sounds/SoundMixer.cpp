/*
 * Sets up the mixer on demand: once "VehicleSounds" is found, later calls skip adding the groups
 * and parameter and just return it.
 */
#include "content/sounds/SoundMixer.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"

namespace fm {

AudioMixer& soundMixer(AudioSystem& audio) {
  AudioMixer& mixer = audio.createMixer("Sound");
  if (!mixer.findGroup("VehicleSounds")) {
    AudioMixerGroup& vehicles = mixer.addGroup("VehicleSounds");
    mixer.exposeParameter("vSound", vehicles, 0);
    mixer.addGroup("Music");
  }
  return mixer;
}

}  // namespace fm
