/*
 * Builds a sound object at the scene root, configures its AudioSource, runs the added steps and
 * then hangs it under the vehicle.
 */
#include "platform/kit/VehicleAudioFactory.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace fm {

// An empty function is dropped, since calling one in create would throw.
void VehicleAudioFactory::addStep(Step step) {
  if (step) steps_.push_back(std::move(step));
}

AudioSource* VehicleAudioFactory::create(GameObject& vehicle, const VehicleSoundRequest& request) const {
  Engine& engine = vehicle.engine();
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
  {
    // Create steps wait for the scope, so the source never plays on its own.
    Engine::BuildScope scope(engine);
    object = engine.createObject(request.name);
    source = object->addComponent<AudioSource>();
    source->setPlayOnAwake(false);
  }
  if (!request.clip.empty())
    if (auto clip = engine.audio().findClip(request.clip)) source->setClip(std::move(clip));
  source->setVolume(request.volume);
  source->setLoop(request.loop);
  source->setMinDistance(request.minDistance);
  source->setMaxDistance(request.maxDistance);
  source->setSpatialBlend(1);
  // Steps run after the defaults, so they can override them, but before parenting: the object is
  // not yet under the vehicle here.
  for (const Step& step : steps_) step(*source, request);

  // The first sound creates the holder and later ones find it by name, so a vehicle's sounds share
  // it.
  Transform* holder = vehicle.transform().find(kHolderName);
  if (!holder) holder = &engine.createObject(kHolderName, &vehicle)->transform();
  object->transform().setParent(holder, false);
  object->transform().setLocalPosition(glm::vec3(0));
  return source;
}

}  // namespace fm
