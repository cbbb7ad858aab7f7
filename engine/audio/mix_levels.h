// The device mix's levels. Every voice enters the mix 12 dB down, so four full-scale sounds at
// once still add up inside 16 bits; the sum then comes back up through a soft limiter that is
// plain gain for ordinary levels and bends loud peaks smoothly below full scale. So effects over
// the music never clip, and a lone sound plays about 4 dB below its own peak.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::mixlevels {

constexpr float kVoiceGain = 0.25f;  // into the mix
constexpr float kMakeUpGain = 2.5f;  // out of it, through the limiter
constexpr float kKnee = 0.6f;        // below this (of full scale) the limiter is plain gain
constexpr float kCeiling = 0.97f;    // it never gets past this

constexpr int kMaxDeviceVolume = 128;  // the device's full volume (SDL_mixer's MIX_MAX_VOLUME)

// The volume the device plays a voice of loudness `volume` (0..1) at, 0..kMaxDeviceVolume.
int DeviceVolume(float volume);
// One sample of the mixed sum (1 = full scale) as it leaves for the speakers.
float Limit(float mixed);
// The limiter over a buffer of 16-bit samples, in place.
void FinishMix(int16_t* samples, size_t count);

}  // namespace engine::mixlevels
