/*
 * Scales voice volumes for the device and soft-limits the finished 16-bit mix.
 */
#include "engine/audio/mix_levels.h"

#include <cmath>

#include "engine/audio/audio.h"

namespace engine::mixlevels {

int DeviceVolume(float volume) {
  return static_cast<int>(std::lround(ClampVolume(volume) * kVoiceGain * kMaxDeviceVolume));
}

// A sum of 0.2 becomes 0.5, under the knee, and passes unbent; 0.4 becomes 1.0 and is bent to
// about 0.89.
float Limit(float mixed) {
  const float y = mixed * kMakeUpGain;
  const float size = std::fabs(y);
  if (size <= kKnee) return y;
  // Slope 1 at the knee, flattening towards the ceiling.
  const float room = kCeiling - kKnee;
  const float bent = kKnee + room * std::tanh((size - kKnee) / room);
  return y < 0 ? -bent : bent;
}

void FinishMix(int16_t* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The ceiling keeps the result within about 31785 either way, inside int16_t.
    const float out = Limit(static_cast<float>(samples[i]) / 32768.0f) * 32768.0f;
    samples[i] = static_cast<int16_t>(std::lround(out));
  }
}

}  // namespace engine::mixlevels
