/*
 * Derives filter coefficients from cutoffs in hertz, runs the band passes sample by sample and
 * supplies the vowels that tune the formant bank. Setting a cutoff changes coefficients only and
 * leaves the running state alone, so a sweep can retune between samples without restarting the
 * filter.
 */
#include "tools/synth/lib/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

// Stays below half the sample rate, where the tangent in BandPass::Set would blow up; at 44100 Hz
// the ceiling is 19845 Hz.
double ClampCutoff(double hz, int rate) { return std::clamp(hz, 1.0, 0.45 * rate); }

}  // namespace

void OnePoleLowPass::SetCutoff(double hz, int rate) {
  a_ = 1.0 - std::exp(-2.0 * std::numbers::pi * ClampCutoff(hz, rate) / rate);
}

void BandPass::Set(double hz, double q, int rate) {
  const double g = std::tan(std::numbers::pi * ClampCutoff(hz, rate) / rate);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

double BandPass::Process(double x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  // At the centre v1 has a gain of 1 / k_, so this factor keeps the peak at one for any q.
  return k_ * v1;
}

void FormantBank::Set(const Vowel& vowel, int rate) {
  for (int i = 0; i < 3; ++i) bands_[i].Set(vowel.formants[i], 6.0, rate);
}

double FormantBank::Process(double x) {
  return bands_[0].Process(x) + 0.5 * bands_[1].Process(x) + 0.25 * bands_[2].Process(x);
}

std::optional<Vowel> VowelOf(char letter) {
  // Formants raised towards a child's voice: cartoon characters sit high.
  switch (letter) {
    case 'a': return Vowel{{850, 1450, 2900}};
    case 'e': return Vowel{{550, 2100, 3000}};
    case 'i': return Vowel{{350, 2700, 3400}};
    case 'o': return Vowel{{550, 950, 2800}};
    case 'u': return Vowel{{380, 900, 2600}};
    default: return std::nullopt;
  }
}

// Each formant moves linearly in hertz: halfway from 'a' to 'o' the first one is 700.
Vowel BlendVowels(const Vowel& a, const Vowel& b, double t) {
  Vowel v;
  for (int i = 0; i < 3; ++i) v.formants[i] = a.formants[i] + (b.formants[i] - a.formants[i]) * t;
  return v;
}

}  // namespace synth
