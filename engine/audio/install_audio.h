// Picks the audio backend for a World and registers it as its Audio service.
#pragma once

#include "engine/audio/audio.h"

namespace engine {

enum class AudioOutput {
  Silent,  // headless runs and tests
  Device,  // the sound card; falls back to silent (with one log line) when there is none
};

Audio& InstallAudio(World& world, AudioOutput output);

}  // namespace engine
