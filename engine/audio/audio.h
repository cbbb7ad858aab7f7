// The Audio service: every sound in flight ("voices"), the clip cache and a history of plays.
// The bookkeeping is the same for every backend — what plays, for which source, how loud, how far
// in — and runs on the World's real (unscaled) clock: sounds go on while the time scale is 0.
// A backend only mirrors it onto a device (MixerAudio) or keeps it to itself (SilentAudio).
//
//   auto& audio = InstallAudio(world, AudioOutput::Device);   // see install_audio.h
//   audio.Play(audio.LoadClip("Sounds/sfx_button"), {.volume = 0.5f});
//
// Game code normally plays through an AudioSource component instead.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

using VoiceId = uint64_t;  // 0 is "no voice"

struct PlayOptions {
  float volume = 1;  // 0..1; with `follow`, a scale on the source's effective volume
  bool loop = false;
  // The one music stream: streamed from the file rather than decoded up front. Starting a music
  // voice stops the one before it.
  bool music = false;
  // A source whose effective volume (volume, mute) the voice follows every frame.
  AudioSource* follow = nullptr;
};

struct Voice {
  VoiceId id = 0;
  AudioClipPtr clip;
  std::string source;  // object path of the source that played it, empty when played directly
  float volume = 1;    // loudness now
  bool loop = false;
  bool music = false;
  bool paused = false;
  double position = 0;   // seconds into the clip
  double startTime = 0;  // real seconds when it started
  // Real seconds left before it ends on its own (infinite while looping).
  double remaining() const;
};

// One entry per sound started, in order.
struct PlayRecord {
  VoiceId id = 0;
  std::string clip;    // asset path
  std::string source;  // object path of the source, empty when played directly
  float volume = 1;    // loudness at the start
  bool loop = false;
  bool music = false;
  double length = 0;    // the clip's length in seconds
  double time = 0;      // game seconds at the start
  double realTime = 0;  // real seconds at the start
  int64_t frame = 0;
};

class Audio : public System {
 public:
  static constexpr size_t kHistoryLimit = 1024;  // oldest plays are dropped past this

  ~Audio() override;

  // Cached per path, misses included. Null for a missing or unreadable file (see AudioClip::Load)
  // and when the World has no AssetDatabase.
  AudioClipPtr LoadClip(std::string_view path);

  // Starts a clip from its beginning; 0 (and nothing happens) for a null clip.
  VoiceId Play(const AudioClipPtr& clip, const PlayOptions& options = {});
  void Stop(VoiceId id);
  void SetPaused(VoiceId id, bool paused);
  void SetVolume(VoiceId id, float volume);

  // Started, not yet ended or stopped, and not paused.
  bool IsPlaying(VoiceId id) const;
  // Null once the voice has ended or was stopped.
  const Voice* Find(VoiceId id) const;
  const std::vector<Voice>& voices() const { return voices_; }
  const std::deque<PlayRecord>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

  // Holds every voice where it is (the window is away: minimised or out of focus) without
  // touching what the game paused itself; false lets them go on. Voices started meanwhile wait.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }

  // Whether sound reaches a device (false for SilentAudio).
  virtual bool audible() const = 0;

  int order() const override { return 100; }
  void BeginFrame() override;  // advances every voice by the frame's real time; retires ended ones
  void EndFrame() override;    // volumes set during the frame (tweens, late updates) apply now

 protected:
  explicit Audio(World& world);

  // Device side. `natural` is true when the voice reached its end by itself.
  virtual void DeviceStart(const Voice& /*voice*/) {}
  virtual void DeviceStop(const Voice& /*voice*/, bool /*natural*/) {}
  virtual void DevicePause(const Voice& /*voice*/, bool /*paused*/) {}
  virtual void DeviceVolume(const Voice& /*voice*/) {}
  // Stops every voice on the device; a backend calls it from its destructor while it still can.
  void StopAllVoices();

 private:
  struct Follow {
    Handle<AudioSource> source;
    float scale = 1;
  };
  Voice* FindMutable(VoiceId id);
  void Retire(size_t index, bool natural);

  World& world_;
  std::unordered_map<std::string, AudioClipPtr> clips_;
  std::vector<Voice> voices_;
  std::vector<Follow> follows_;  // parallel to voices_
  std::deque<PlayRecord> history_;
  VoiceId nextId_ = 1;
  bool suspended_ = false;
};

// Keeps everything to itself: for headless runs, tests, and machines without a sound device.
class SilentAudio final : public Audio {
 public:
  explicit SilentAudio(World& world) : Audio(world) {}
  bool audible() const override { return false; }
};

// Clamps to 0..1; anything that is not a number reads as 0.
float ClampVolume(float v);

}  // namespace engine
