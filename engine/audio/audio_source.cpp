/*
 * Turns a component's play, stop and pause calls into voices of the world's Audio service, keeping
 * only their ids. Play holds one voice in main_, where 0 means none, and PlayOneShot adds ids to
 * oneShots_. The service is looked up on each call, so without one the source just stays silent.
 * Enabling may start the clip, and disabling stops all of the source's voices.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine {

Audio* AudioSource::audio() const {
  Audio* a = world().Get<Audio>();
  if (!a) log::Once(log::Level::Warning, "audio-no-service", "audio: the world has no Audio service; sources stay silent");
  return a;
}

// Without this, ids of one-shots that have ended would pile up in oneShots_ until Stop.
void AudioSource::ForgetEnded() {
  Audio* a = world().Get<Audio>();
  if (!a) return;
  std::erase_if(oneShots_, [a](VoiceId id) { return !a->Find(id); });
}

void AudioSource::Play() {
  Audio* a = audio();
  if (!a || clip.empty()) return;
  AudioClipPtr c = a->LoadClip(clip);
  if (!c) return;
  // Stopping waits until the load has succeeded, so a failed load leaves the old voice playing.
  a->Stop(main_);
  main_ = a->Play(c, {.volume = 1, .loop = loop, .music = music, .follow = this});
}

void AudioSource::Stop() {
  // Asks the World directly, not through audio(), so disabling a source in a world without sound
  // logs no warning.
  Audio* a = world().Get<Audio>();
  if (!a) return;
  a->Stop(main_);
  main_ = 0;
  for (VoiceId id : oneShots_) a->Stop(id);
  oneShots_.clear();
}

void AudioSource::Pause() {
  Audio* a = world().Get<Audio>();
  if (!a) return;
  ForgetEnded();
  a->SetPaused(main_, true);
  for (VoiceId id : oneShots_) a->SetPaused(id, true);
}

void AudioSource::UnPause() {
  Audio* a = world().Get<Audio>();
  if (!a) return;
  ForgetEnded();
  a->SetPaused(main_, false);
  for (VoiceId id : oneShots_) a->SetPaused(id, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  Audio* a = oneShot ? audio() : nullptr;
  if (!a) return;
  ForgetEnded();
  oneShots_.push_back(a->Play(oneShot, {.volume = volumeScale, .follow = this}));
}

void AudioSource::PlayOneShot(std::string_view clipPath, float volumeScale) {
  Audio* a = audio();
  if (!a || clipPath.empty()) return;
  PlayOneShot(a->LoadClip(clipPath), volumeScale);
}

bool AudioSource::isPlaying() const {
  const Audio* a = world().Get<Audio>();
  if (!a) return false;
  if (a->IsPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [a](VoiceId id) { return a->IsPlaying(id); });
}

float AudioSource::time() const {
  const Audio* a = world().Get<Audio>();
  const Voice* v = a ? a->Find(main_) : nullptr;
  return v ? static_cast<float>(v->position) : 0.0f;
}

// Attaching to an active object calls this before Attach returns, so clip must be set by then to
// start by itself.
void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void RegisterAudioComponents(TypeRegistry& types) {
  types.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("music", &AudioSource::music);
}

}  // namespace engine
