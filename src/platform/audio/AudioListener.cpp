/*
 * Enters each listener into the engine's AudioSystem on awake and removes it on destruction.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace fm {

void AudioListener::awake() {
  engine().audio().registerListener(*this);
}

void AudioListener::onDestroy() {
  engine().audio().unregisterListener(*this);
}

}  // namespace fm
