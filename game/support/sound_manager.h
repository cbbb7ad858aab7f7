// The game's sound effects and background music. Effects are clips "Sounds/" + name, played as
// overlapping one-shots; music comes from three lists, one per view, and changes with a crossfade.
// The two switches (effects on/off, music on/off) live in the preferences store.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/support/singleton.h"

namespace engine {
class AudioSource;
}

class SoundManager : public Singleton<SoundManager> {
 public:
  // The two switches in the preferences store (1 on, 0 off; on when never set).
  static constexpr const char* SoundKey = "SoundKey";
  static constexpr const char* MusicKey = "MusicKey";

  // Clip lists hold asset paths ("Sounds/music_gameplay_1").
  std::vector<std::string> listMusicGamePlay;
  std::vector<std::string> listMusicMainMenu;
  std::vector<std::string> listMusicSelectLevel;
  std::vector<std::string> listDialogWin;
  std::vector<std::string> listDialogLose;
  engine::Handle<engine::AudioSource> audioSource;      // every effect, as overlapping one-shots
  engine::Handle<engine::AudioSource> backgroundSound;  // the music, one clip at a time
  std::vector<std::string> winSound;
  std::vector<std::string> loseSound;

  void Start() override;

  void PlaySoundEffect(const std::string& name, float vol);
  // A sound effect at volume 1 through the game's sound manager, if there is one.
  static void PlayEffect(const std::string& name);
  void PlayBackgroundSound(const std::vector<std::string>& list, bool loop);
  void OpenSoundEffect(bool value);
  void OpenBGMusic(bool value);
  void VolumeDown(float time);
  void VolumeUp(float time);
  void PlayRandomAudioClip(const std::vector<std::string>& list, float vol);
  void PlayAudioClip(const std::string& clip, float vol);
  void FadeInSound(engine::AudioSource* source, float duration, std::function<void()> action);
  void ControlBGM();
  void PlayWin();
  void PlayLose();
  void PlaySoundWin(int level);
  void PlaySoundLose(int level);
  static bool SoundEnable();
  static void SoundEnable(bool value);
  static bool MusicEnable();
  static void MusicEnable(bool value);

 private:
  // Tweens the music volume between two values; a running volume tween is replaced.
  void TweenMusicVolume(float from, float to, float time);
  // The field name of a music list, for the trace.
  std::string ListName(const std::vector<std::string>& list) const;
};
