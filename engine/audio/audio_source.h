// A component that plays sounds: one clip of its own (Play) and any number of overlapping
// one-shots (PlayOneShot). Its volume and mute are read every frame, so a volume tween on a
// playing source is heard the same frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace engine {

class TypeRegistry;

class AudioSource : public Component {
 public:
  const char* TypeName() const override { return "AudioSource"; }

  // Fields (prefab and Instantiate).
  std::string clip;  // asset path of the clip Play() starts, e.g. "Sounds/music_menu"
  float volume = 1;  // 0..1
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` whenever the component becomes enabled
  bool mute = false;
  bool music = false;  // plays `clip` as the music stream (see PlayOptions::music)

  // Starts `clip` from the beginning, replacing what Play() started before. A missing clip or an
  // empty path does nothing (what was playing goes on).
  void Play();
  // Stops everything this source plays, one-shots included; so do Pause and UnPause.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever is playing; its loudness is volume x volumeScale (following
  // later changes of volume and mute). A null clip does nothing.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  void PlayOneShot(std::string_view clipPath, float volumeScale = 1);

  // True while Play()'s clip or a one-shot is sounding (not paused).
  bool isPlaying() const;
  // Seconds into Play()'s clip (0 when it is not playing).
  float time() const;
  float EffectiveVolume() const { return mute ? 0.0f : ClampVolume(volume); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Audio* audio() const;
  void ForgetEnded();

  VoiceId main_ = 0;
  std::vector<VoiceId> oneShots_;
};

void RegisterAudioComponents(TypeRegistry& types);

}  // namespace engine
