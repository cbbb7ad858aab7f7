#include "engine/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/mix_levels.h"
#include "engine/core/log.h"

namespace engine {

namespace {
bool g_deviceOpen = false;  // SDL_mixer is process-wide: one World plays at a time

static_assert(mixlevels::kMaxDeviceVolume == MIX_MAX_VOLUME);
int ToMixerVolume(float v) { return mixlevels::DeviceVolume(v); }

// The whole mix on its way to the speakers: the limiter that gives it headroom.
void FinishMix(void*, Uint8* stream, int bytes) {
  mixlevels::FinishMix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
}

std::string MixerError() {
  const char* e = Mix_GetError();
  return e && *e ? e : "unknown error";
}
}  // namespace

class MixerDevice {
 public:
  MixerDevice() { g_deviceOpen = true; }
  ~MixerDevice() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : chunks)
      if (chunk) Mix_FreeChunk(chunk);
    for (auto& [name, music] : musics)
      if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
  }
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  // Loaded once per clip; a failure is remembered (null) so it is reported once.
  Mix_Chunk* Chunk(const AudioClip& clip) {
    auto [it, fresh] = chunks.try_emplace(clip.name(), nullptr);
    if (fresh) {
      it->second = Mix_LoadWAV(clip.file().string().c_str());
      if (!it->second) log::Warning("audio: cannot decode " + clip.file().string() + ": " + MixerError());
    }
    return it->second;
  }
  Mix_Music* Music(const AudioClip& clip) {
    auto [it, fresh] = musics.try_emplace(clip.name(), nullptr);
    if (fresh) {
      it->second = Mix_LoadMUS(clip.file().string().c_str());
      if (!it->second) log::Warning("audio: cannot stream " + clip.file().string() + ": " + MixerError());
    }
    return it->second;
  }

  // The channel a voice plays on, or -1 when it never got one or the channel has moved on.
  int ChannelOf(VoiceId id) const {
    auto it = channelOfVoice.find(id);
    if (it == channelOfVoice.end() || owner[static_cast<size_t>(it->second)] != id) return -1;
    return it->second;
  }
  // A channel the device is not using. The device may finish a sound a little before our clock
  // does; its channel is then taken over and the old voice's later calls skip it.
  int FreeChannel() const {
    for (int ch = 0; ch < MixerAudio::kChannels; ++ch)
      if (!Mix_Playing(ch)) return ch;
    return -1;
  }

  std::unordered_map<std::string, Mix_Chunk*> chunks;
  std::unordered_map<std::string, Mix_Music*> musics;
  std::vector<VoiceId> owner = std::vector<VoiceId>(MixerAudio::kChannels, 0);
  std::unordered_map<VoiceId, int> channelOfVoice;
  VoiceId musicOwner = 0;
};

void MixerDeviceCloser::operator()(MixerDevice* device) const { delete device; }

MixerDevicePtr MixerAudio::OpenDevice(std::string& why) {
  if (g_deviceOpen) {
    why = "the sound device is already open for another world";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("no sound device (") + SDL_GetError() + ")";
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; a missing Ogg one shows per clip
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    why = "cannot open the sound device (" + MixerError() + ")";
    Mix_Quit();
    // SDL's audio stays started: stopping it here waits out its device-watching thread (0.1 s
    // on a machine without a sound card), all of it added to the first frame.
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS) {
    Mix_SetPostMix(FinishMix, nullptr);
  } else {
    log::Warning("audio: the device mixes in another sample format; effects over music may clip");
  }
  return MixerDevicePtr(new MixerDevice);
}

MixerAudio::MixerAudio(World& world, MixerDevicePtr device)
    : Audio(world), device_(std::move(device)) {}

MixerAudio::~MixerAudio() { StopAllVoices(); }

void MixerAudio::DeviceStart(const Voice& voice) {
  MixerDevice& d = *device_;
  if (voice.music) {
    Mix_Music* m = d.Music(*voice.clip);
    if (!m) return;
    Mix_VolumeMusic(ToMixerVolume(voice.volume));
    if (Mix_PlayMusic(m, voice.loop ? -1 : 0) != 0) {
      log::Once(log::Level::Warning, "audio-music:" + voice.clip->name(),
                "audio: cannot play " + voice.clip->name() + ": " + MixerError());
      return;
    }
    d.musicOwner = voice.id;
    return;
  }
  Mix_Chunk* c = d.Chunk(*voice.clip);
  if (!c) return;
  const int ch = d.FreeChannel();
  if (ch < 0) {
    log::Once(log::Level::Warning, "audio-channels",
              "audio: all " + std::to_string(kChannels) + " channels are busy; a sound was dropped");
    return;
  }
  Mix_Volume(ch, ToMixerVolume(voice.volume));  // before it starts: no click at the old volume
  if (Mix_PlayChannel(ch, c, voice.loop ? -1 : 0) < 0) return;
  d.owner[static_cast<size_t>(ch)] = voice.id;
  d.channelOfVoice[voice.id] = ch;
}

void MixerAudio::DeviceStop(const Voice& voice, bool natural) {
  MixerDevice& d = *device_;
  if (voice.music) {
    if (d.musicOwner != voice.id) return;
    if (!natural) Mix_HaltMusic();
    d.musicOwner = 0;
    return;
  }
  const int ch = d.ChannelOf(voice.id);
  d.channelOfVoice.erase(voice.id);
  if (ch < 0) return;
  if (!natural) Mix_HaltChannel(ch);  // a natural end lets the device play out its last samples
  d.owner[static_cast<size_t>(ch)] = 0;
}

void MixerAudio::DevicePause(const Voice& voice, bool paused) {
  MixerDevice& d = *device_;
  if (voice.music) {
    if (d.musicOwner != voice.id) return;
    if (paused) Mix_PauseMusic();
    else Mix_ResumeMusic();
    return;
  }
  const int ch = d.ChannelOf(voice.id);
  if (ch < 0) return;
  if (paused) Mix_Pause(ch);
  else Mix_Resume(ch);
}

void MixerAudio::DeviceVolume(const Voice& voice) {
  MixerDevice& d = *device_;
  if (voice.music) {
    if (d.musicOwner == voice.id) Mix_VolumeMusic(ToMixerVolume(voice.volume));
    return;
  }
  const int ch = d.ChannelOf(voice.id);
  if (ch >= 0) Mix_Volume(ch, ToMixerVolume(voice.volume));
}

}  // namespace engine
