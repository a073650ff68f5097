/*
 * Builds a group's path and gain by following parent pointers up to the root, whose parent is
 * null.
 */
#include "platform/audio/AudioMixerGroup.h"

#include "platform/audio/AudioMixer.h"

namespace fm {

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
    : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

std::string AudioMixerGroup::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// Computed on demand, so a changed parameter shows on the next call.
float AudioMixerGroup::gain() const {
  float g = 1;
  for (const AudioMixerGroup* group = this; group; group = group->parent_) g *= mixer_.ownGain(*group);
  return g;
}

}  // namespace fm
