#include "tools/synth/lib/oscillator.h"

#include <cmath>
#include <numbers>

namespace synth {
namespace {

// Smooths the jump of a naive waveform over one sample on each side of an edge at phase 0.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap(double t) { return t - std::floor(t); }

}  // namespace

double Oscillator::Next(double increment) {
  const double t = phase_;
  const double dt = increment < 0.5 ? increment : 0.5;
  double v = 0.0;
  switch (wave_) {
    case Wave::Sine:
      v = std::sin(2.0 * std::numbers::pi * t);
      break;
    case Wave::Triangle:
      // Shifted a quarter cycle so it starts at zero, rising.
      v = 1.0 - 4.0 * std::fabs(Wrap(t + 0.25) - 0.5);
      break;
    case Wave::Saw: {
      // Starts mid-ramp (phase 0.5 of a plain saw) so the first sample is zero.
      const double s = Wrap(t + 0.5);
      v = 2.0 * s - 1.0 - PolyBlep(s, dt);
      break;
    }
    case Wave::Square:
      v = (t < duty_ ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(Wrap(t + 1.0 - duty_), dt);
      break;
    case Wave::Noise:
      v = 0.0;  // noise comes from Noise; a voice never asks an oscillator for it
      break;
  }
  phase_ += increment;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return v;
}

}  // namespace synth
