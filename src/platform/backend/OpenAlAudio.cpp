/*
 * Mirrors the engine's audio model into OpenAL once per frame. The constructor either ends with a
 * device and a current context or leaves both pointers null, and update() and the destructor do
 * nothing in that second case. update() places the listener, drops voices whose source is gone,
 * brings the remaining voices into line with the model, and last frees buffers. Voices and buffers
 * are keyed by raw addresses, so a handle or weak pointer beside each id tells whether the object
 * still lives.
 */
#include "platform/backend/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Platform.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

glm::vec3 toAl(const glm::vec3& v) {
  return {v.x, v.y, -v.z};
}

// Whether this machine has anything OpenAL could play through: a sound server's socket or a sound
// card. Without one, opening the default device makes ALSA print a page of errors to the console.
bool soundOutputLikely() {
  namespace fs = std::filesystem;
  // With an error code, a missing or unreadable folder gives an empty loop instead of an
  // exception.
  std::error_code ec;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const fs::path dir(runtime);
    if (fs::exists(dir / "pulse" / "native", ec)) return true;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().filename().string().rfind("pipewire-", 0) == 0) return true;
  }
  // The folder also holds control and timer nodes; only names such as pcmC0D0p are streams.
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
}

}  // namespace

OpenAlAudio::OpenAlAudio(Log& log) : log_(log) {
  // OpenAL reads its driver list when it first starts: choose its silent output before that, unless
  // the player chose a driver.
  // The browser always has its audio: OpenAL plays on Web Audio there, started by the first tap.
  const char* chosen = std::getenv("ALSOFT_DRIVERS");
  if (!kBrowserBuild && !(chosen && *chosen) && !soundOutputLikely()) {
    // The 1 overwrites a variable that is set but empty, which the test above treats as no choice.
    setenv("ALSOFT_DRIVERS", "null", 1);
    log_.warning("AUDIO: no sound device found; playing silently");
    std::cerr << "faremeter: no sound device found; playing silently\n";
  }
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log_.warning("AUDIO: no sound output device; the game plays silently");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    log_.warning("AUDIO: cannot start OpenAL on the sound device; the game plays silently");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  // Stored only once both calls have worked, so a non-null context_ also means an open device.
  device_ = device;
  context_ = context;
  if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
  // Gain is reference / distance at roll-off 1, with the distance clamped: for distances 2 to 50,
  // a source 10 away plays at 0.2, and one 100 away at 0.04, as at 50.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0);
}

OpenAlAudio::~OpenAlAudio() {
  if (!context_) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source.
  for (auto& [key, v] : voices_) {
    alSourceStop(v.id);
    alDeleteSources(1, &v.id);
  }
  for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned int OpenAlAudio::buffer(const std::shared_ptr<const AudioClip>& clip) {
  Buffer& b = buffers_[clip.get()];
  // A new clip can get the address of a dead one. The expired owner then locks to null, the test
  // fails, and the new samples are loaded under the old id.
  if (b.id && b.owner.lock() == clip) return b.id;
  if (!b.id) alGenBuffers(1, &b.id);
  b.owner = clip;
  const std::vector<float>& samples = clip->samples();
  std::vector<std::int16_t> pcm(samples.size());
  // Clamping first keeps the cast in range: 1.5 becomes 32767 and 0.5 becomes 16383.
  std::transform(samples.begin(), samples.end(), pcm.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f); });
  alBufferData(b.id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip->sampleRate());
  return b.id;
}

void OpenAlAudio::updateListener(Engine& engine) {
  AudioSystem& audio = engine.audio();
  alListenerf(AL_GAIN, audio.listenerVolume());
  const Transform* t = nullptr;
  if (AudioListener* l = audio.listener())
    t = &l->transform();
  else if (Camera* c = Camera::main(engine))
    t = &c->transform();
  // With neither listener nor camera the last position stays, but the volume above has been
  // applied.
  if (!t) return;
  const glm::vec3 p = toAl(t->position()), f = toAl(t->forward()), u = toAl(t->up());
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudio::update(Engine& engine) {
  if (!context_) return;
  updateListener(engine);
  // Voices of sources that are gone.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->second.source) {
      alSourceStop(it->second.id);
      alDeleteSources(1, &it->second.id);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  for (AudioSource* s : engine.audio().sources()) {
    auto found = voices_.find(s);
    const bool wanted = s->isPlaying() || s->isPaused();
    if (found == voices_.end()) {
      // An OpenAL source is made only when there is something to play; after that the voice is
      // kept until its AudioSource is gone.
      if (!wanted || !s->clip() || s->clip()->empty()) continue;
      Voice v;
      v.source = s;
      alGenSources(1, &v.id);
      found = voices_.emplace(s, v).first;
    }
    Voice& v = found->second;
    const unsigned int id = v.id;
    if (!wanted || !s->clip() || s->clip()->empty()) {
      // v.clip stays set, since the stopped source still has that clip's buffer attached and the
      // clean-up below must see it.
      if (v.started) alSourceStop(id);
      v.started = false;
      continue;
    }
    // Restarts on a first start, a new play of the same clip (playCount 3 becoming 4) or a changed
    // clip.
    if (!v.started || v.playCount != s->playCount() || v.clip != s->clip().get()) {
      // The order matters: a playing or paused source refuses a new buffer, and the offset needs
      // the buffer attached. Starting at the model's time lets a voice join partway through.
      alSourceStop(id);
      alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer(s->clip())));
      alSourcef(id, AL_SEC_OFFSET, static_cast<ALfloat>(s->time()));
      alSourcePlay(id);
      v.started = true;
      v.playCount = s->playCount();
      v.clip = s->clip().get();
    }
    ALint state = 0;
    // Read after the start above, so a source that is already paused is started and then paused in
    // the same pass. A voice that ran out is AL_STOPPED and matches neither line.
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    if (s->isPaused() && state == AL_PLAYING) alSourcePause(id);
    if (s->isPlaying() && state == AL_PAUSED) alSourcePlay(id);
    alSourcef(id, AL_GAIN, s->effectiveGain());
    // OpenAL accepts only a positive pitch, so zero and negative values become 0.01.
    alSourcef(id, AL_PITCH, std::max(0.01f, s->pitch()));
    alSourcei(id, AL_LOOPING, s->loop() ? AL_TRUE : AL_FALSE);
    // The blend is a switch here: 0.5 is fully 3D and 0.49 fully 2D. Both branches set the
    // relative flag and roll-off, as a source may change sides between frames.
    if (s->spatialBlend() >= 0.5f) {
      const glm::vec3 p = toAl(s->transform().position());
      alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(id, AL_POSITION, p.x, p.y, p.z);
      alSourcef(id, AL_REFERENCE_DISTANCE, s->minDistance());
      alSourcef(id, AL_MAX_DISTANCE, s->maxDistance());
      alSourcef(id, AL_ROLLOFF_FACTOR, 1);
    } else {
      // 2D: on the listener, no fall-off.
      alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(id, AL_POSITION, 0, 0, 0);
      alSourcef(id, AL_ROLLOFF_FACTOR, 0);
    }
  }
  // Buffers of clips nobody holds any more.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.owner.expired()) {
      bool inUse = false;
      // Compares addresses without following them, as the clip is already gone. The buffer waits
      // until no voice names it.
      for (const auto& [key, v] : voices_) inUse = inUse || v.clip == it->first;
      if (!inUse) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

int OpenAlAudio::playingVoices() const {
  int n = 0;
  for (const auto& [key, v] : voices_) {
    // Without a context voices_ is empty, so no OpenAL call is made and the count is 0.
    ALint state = 0;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    n += state == AL_PLAYING;
  }
  return n;
}

}  // namespace fm
