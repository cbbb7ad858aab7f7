// Band-limited-enough oscillators (polyBLEP edges on square and saw) and a seeded noise source.
#pragma once

#include <cstdint>

#include "tools/synth/lib/recipe.h"

namespace synth {

// xorshift64*: the same numbers on every platform for a given seed.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Uniform in [-1, 1).
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  uint64_t state_;
};

// One periodic waveform. Every shape starts at (or near) zero so a note begins without a step.
class Oscillator {
 public:
  Oscillator(Wave wave, double duty) : wave_(wave), duty_(duty) {}
  // One sample; `increment` is frequency / sample rate.
  double Next(double increment);

 private:
  Wave wave_;
  double duty_;
  double phase_ = 0.0;
};

}  // namespace synth
