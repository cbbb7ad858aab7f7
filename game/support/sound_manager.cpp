/*
 * Plays one-shot effects through one audio source and music through another, with both switches
 * read from the preferences store. Effects test their switch at each play, whereas music starts
 * even when switched off and is kept silent by its volume alone. A change of tune runs through
 * FadeInSound, which swaps the clip between two half-length fades, while the other volume changes
 * share one tween id in TweenMusicVolume.
 */
#include "game/support/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/store/preferences.h"
#include "game/support/runtime.h"

namespace {
constexpr const char* kMusicTweenId = "SoundManager.music";
}

void SoundManager::PlayEffect(const std::string& name) {
  if (auto* sm = Instance()) sm->PlaySoundEffect(name, 1);
}

// A stored value other than 1 reads as off, not just 0.
bool SoundManager::SoundEnable() { return game::Prefs().GetInt(SoundKey, 1) == 1; }
void SoundManager::SoundEnable(bool value) { game::Prefs().SetInt(SoundKey, value ? 1 : 0); }
bool SoundManager::MusicEnable() { return game::Prefs().GetInt(MusicKey, 1) == 1; }
void SoundManager::MusicEnable(bool value) { game::Prefs().SetInt(MusicKey, value ? 1 : 0); }

void SoundManager::Start() {
  if (auto* s = audioSource.get()) s->volume = SoundEnable() ? 1.0f : 0.0f;
  if (auto* m = backgroundSound.get()) m->volume = MusicEnable() ? 1.0f : 0.0f;
}

void SoundManager::PlaySoundEffect(const std::string& name, float vol) {
  if (name.empty()) return;
  auto* audio = world().Get<engine::Audio>();
  auto clip = audio ? audio->LoadClip("Sounds/" + name) : nullptr;
  // The trace line below is written even when nothing plays, so a clip that failed to load or a
  // switched-off effect still shows up, with played false.
  bool played = clip && SoundEnable() && audioSource;
  if (played) audioSource->PlayOneShot(clip, vol);
  engine::TraceLine(world().trace(), "sound").Str("name", name).Num("vol", vol).Bool("played", played);
}

void SoundManager::PlayRandomAudioClip(const std::vector<std::string>& list, float vol) {
  if (!SoundEnable() || list.empty()) return;
  // The list size is the upper bound, so Range must exclude it for the index to stay valid; the
  // empty list has already returned above.
  PlayAudioClip(list[static_cast<size_t>(world().random().Range(0, static_cast<int>(list.size())))], vol);
}

void SoundManager::PlayAudioClip(const std::string& clip, float vol) {
  if (!SoundEnable() || !audioSource) return;
  auto* audio = world().Get<engine::Audio>();
  if (auto c = audio ? audio->LoadClip(clip) : nullptr) audioSource->PlayOneShot(c, vol);
}

void SoundManager::PlayBackgroundSound(const std::vector<std::string>& list, bool loop) {
  engine::AudioSource* music = backgroundSound.get();
  if (!music || list.empty()) return;
  engine::Handle<SoundManager> self = this;
  // The list is captured by copy because the pick may happen halfway through a fade, when the
  // caller's vector may no longer exist. The handles are looked up again at that moment for the
  // same reason.
  auto pickAndPlay = [self, list, loop] {
    engine::AudioSource* m = self ? self->backgroundSound.get() : nullptr;
    if (!m) return;
    const std::string& clip = list[static_cast<size_t>(self->world().random().Range(0, static_cast<int>(list.size())))];
    m->clip = clip;
    m->loop = loop;
    m->music = true;
    m->Play();
    engine::TraceLine(self->world().trace(), "music").Str("list", self->ListName(list)).Str("clip", clip);
  };
  if (music->clip.empty()) {
    pickAndPlay();  // the first tune of the run starts at once, at the switch's volume
  } else {
    // With a duration of 2 the old tune falls for one second, the clip is swapped, and the new one
    // rises for one second.
    FadeInSound(music, 2, pickAndPlay);
  }
}

std::string SoundManager::ListName(const std::vector<std::string>& list) const {
  // The address test matches only when the member itself is passed. PlayBackgroundSound passes its
  // captured copy, so there the contents decide, and of two lists with equal contents the first
  // one tested gives the name.
  if (&list == &listMusicGamePlay || list == listMusicGamePlay) return "listMusicGamePlay";
  if (&list == &listMusicMainMenu || list == listMusicMainMenu) return "listMusicMainMenu";
  if (&list == &listMusicSelectLevel || list == listMusicSelectLevel) return "listMusicSelectLevel";
  return "";
}

void SoundManager::FadeInSound(engine::AudioSource* source, float duration, std::function<void()> action) {
  // With music off the action still runs, at once and without touching the volume, so the tune
  // changes silently.
  if (!MusicEnable() || !source) {
    if (action) action();
    return;
  }
  engine::Handle<engine::AudioSource> src = source;
  engine::Handle<SoundManager> self = this;
  auto set = [src](float v) {
    if (auto* s = src.get()) s->volume = v;
  };
  // The fall starts from 1 whatever the volume is now. The rise is created in the completion step,
  // after the action, so the two halves cannot overlap.
  game::Tweens().Float(self, 1, 0, duration / 2, set).SetEase(engine::Ease::Linear).OnComplete([self, set, action, duration] {
    if (action) action();
    game::Tweens().Float(self, 0, 1, duration / 2, set).SetEase(engine::Ease::Linear);
  });
}

void SoundManager::OpenSoundEffect(bool value) {
  // Affects the source only; the stored switch is written separately by SoundEnable.
  if (auto* s = audioSource.get()) s->volume = value ? 1.0f : 0.0f;
}

void SoundManager::OpenBGMusic(bool value) {
  if (value) {
    VolumeUp(1);
  } else {
    VolumeDown(1);
  }
}

void SoundManager::TweenMusicVolume(float from, float to, float time) {
  engine::Handle<engine::AudioSource> src = backgroundSound;
  engine::Handle<SoundManager> self = this;
  // Without this, a fall and a rise started close together would both keep writing the same
  // volume.
  game::Tweens().Kill(kMusicTweenId);
  game::Tweens()
      .Float(self, from, to, time,
             [src](float v) {
               if (auto* s = src.get()) s->volume = v;
             })
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .SetId(kMusicTweenId);
}

void SoundManager::VolumeDown(float time) { TweenMusicVolume(1, 0, time); }
void SoundManager::VolumeUp(float time) { TweenMusicVolume(0, 1, time); }

void SoundManager::ControlBGM() {
  // Leaving early also skips the delayed rise, which would otherwise make switched-off music
  // audible.
  if (!MusicEnable()) return;
  VolumeDown(1);
  engine::Handle<SoundManager> self = this;
  // Counted from the start of the one-second fall: silent from second 1 to 3, back at full volume
  // at second 4.
  game::Tweens().DelayedCall(self, 3, [self] { self->VolumeUp(1); }, true);
}

void SoundManager::PlayWin() {
  ControlBGM();
  PlayRandomAudioClip(listDialogWin, 1);
}

void SoundManager::PlayLose() {
  ControlBGM();
  PlayRandomAudioClip(listDialogLose, 1);
}

// The level argument has no effect on the pick, and unlike PlayWin the music is not lowered.
void SoundManager::PlaySoundWin(int) { PlayRandomAudioClip(winSound, 1); }
void SoundManager::PlaySoundLose(int) { PlayRandomAudioClip(loseSound, 1); }
