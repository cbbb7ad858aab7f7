/*
 * Keeps the list of playing voices and tells the device hooks about changes after its own state is
 * updated. Play adds a voice and Retire removes one, each touching voices_ and follows_ together
 * because the two are matched by index. BeginFrame moves positions on and retires finished voices;
 * EndFrame then brings followed volumes up to date.
 */
#include "engine/audio/audio.h"

#include <cmath>
#include <limits>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace engine {

float ClampVolume(float v) {
  if (!(v > 0)) return 0;  // negatives and NaN
  return v > 1 ? 1 : v;
}

double Voice::remaining() const {
  if (loop) return std::numeric_limits<double>::infinity();
  const double left = (clip ? clip->length() : 0) - position;
  return left > 0 ? left : 0;
}

Audio::Audio(World& world) : world_(world) {}

Audio::~Audio() = default;

AudioClipPtr Audio::LoadClip(std::string_view path) {
  std::string key(path);
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  const auto* assets = world_.Get<AssetDatabase>();
  // Nothing is cached on this path, so the same clip can still load once the world has an
  // AssetDatabase.
  if (!assets) {
    log::Once(log::Level::Warning, "audio-no-assets", "audio: the world has no AssetDatabase; no sound can be found");
    return nullptr;
  }
  AudioClipPtr clip = AudioClip::Load(*assets, path);
  clips_.emplace(std::move(key), clip);
  return clip;
}

VoiceId Audio::Play(const AudioClipPtr& clip, const PlayOptions& options) {
  if (!clip) return 0;
  // Done before the new voice is added, or it would stop itself.
  if (options.music)
    for (size_t i = voices_.size(); i-- > 0;)
      if (voices_[i].music) Retire(i, false);

  Voice v;
  v.id = nextId_++;
  v.clip = clip;
  v.loop = options.loop;
  v.music = options.music;
  v.startTime = world_.time().unscaledTime;
  // Left unclamped, since the limit applies to the product: a source at 0.5 with scale 1.5 plays
  // at 0.75.
  float scale = options.volume;
  if (options.follow) {
    v.source = options.follow->gameObject()->Path();
    v.volume = ClampVolume(options.follow->EffectiveVolume() * scale);
  } else {
    v.volume = ClampVolume(scale);
  }

  PlayRecord r;
  r.id = v.id;
  r.clip = clip->name();
  r.source = v.source;
  r.volume = v.volume;
  r.loop = v.loop;
  r.music = v.music;
  r.length = clip->length();
  r.time = world_.time().time;
  r.realTime = v.startTime;
  r.frame = world_.time().frameCount;
  history_.push_back(std::move(r));
  if (history_.size() > kHistoryLimit) history_.pop_front();

  voices_.push_back(std::move(v));
  follows_.push_back({Handle<AudioSource>(options.follow), scale});
  DeviceStart(voices_.back());
  // The device voice is started and then held, so lifting the suspension can simply resume it.
  if (suspended_) DevicePause(voices_.back(), true);
  return voices_.back().id;
}

Voice* Audio::FindMutable(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const Voice* Audio::Find(VoiceId id) const {
  for (const auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

bool Audio::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  return v && !v->paused;
}

void Audio::Stop(VoiceId id) {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == id) return Retire(i, false);
}

void Audio::SetPaused(VoiceId id, bool paused) {
  Voice* v = FindMutable(id);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  // While suspended the device is already paused, so just the flag changes; SetSuspended(false)
  // later resumes the voices not marked paused.
  if (!suspended_) DevicePause(*v, paused);
}

void Audio::SetSuspended(bool suspended) {
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  for (const Voice& v : voices_)
    if (!v.paused) DevicePause(v, suspended);
}

void Audio::SetVolume(VoiceId id, float volume) {
  Voice* v = FindMutable(id);
  if (!v) return;
  volume = ClampVolume(volume);
  // EndFrame comes through here for followed voices each frame, so unchanged volumes skip the
  // device.
  if (v->volume == volume) return;
  v->volume = volume;
  DeviceVolume(*v);
}

void Audio::Retire(size_t index, bool natural) {
  // Moved out first, so the device hook still gets the full voice after both lists have dropped
  // it.
  Voice v = std::move(voices_[index]);
  voices_.erase(voices_.begin() + static_cast<long>(index));
  follows_.erase(follows_.begin() + static_cast<long>(index));
  DeviceStop(v, natural);
}

// Not left to ~Audio, where the virtual call would no longer reach the backend's DeviceStop.
void Audio::StopAllVoices() {
  while (!voices_.empty()) Retire(voices_.size() - 1, false);
}

void Audio::BeginFrame() {
  if (suspended_) return;
  const double dt = world_.time().unscaledDeltaTime;
  // Runs backwards because Retire erases the current entry, which also ends the life of `v`.
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    if (v.paused) continue;
    v.position += dt;
    const double length = v.clip->length();
    if (v.position < length) continue;
    // Keeps the overshoot: a 2-second loop reaching 2.2 goes on from 0.2. Zero-length clips are
    // retired, as fmod by 0 gives NaN.
    if (v.loop && length > 0) {
      v.position = std::fmod(v.position, length);
    } else {
      Retire(i, true);
    }
  }
}

void Audio::EndFrame() {
  for (size_t i = voices_.size(); i-- > 0;) {
    const Follow& f = follows_[i];
    if (!f.source.token()) continue;  // played directly: keeps the volume it was given
    AudioSource* s = f.source.get();
    if (!s) {
      Retire(i, false);  // its source is gone
      continue;
    }
    SetVolume(voices_[i].id, s->EffectiveVolume() * f.scale);
  }
}

}  // namespace engine
