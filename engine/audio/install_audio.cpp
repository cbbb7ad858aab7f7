/*
 * Adds one audio backend to the World: the device when it opens, the silent one otherwise.
 */
#include "engine/audio/install_audio.h"

#include "engine/audio/mixer_audio.h"
#include "engine/core/log.h"

namespace engine {

Audio& InstallAudio(World& world, AudioOutput output) {
  if (output == AudioOutput::Device) {
    std::string why;
    if (auto device = MixerAudio::OpenDevice(why)) {
      auto& audio = world.AddService<MixerAudio>(world, std::move(device));
      // Sources look up Audio, not the concrete type, so the service needs this alias.
      world.Alias<Audio>(audio);
      return audio;
    }
    log::Info("audio: " + why + "; playing silently");
  }
  auto& audio = world.AddService<SilentAudio>(world);
  world.Alias<Audio>(audio);
  return audio;
}

}  // namespace engine
