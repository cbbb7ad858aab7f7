// The voice filters: one-pole low and high pass, and a formant bank that makes a saw sound like
// a cartoon vowel.
#pragma once

#include <optional>

#include "tools/synth/lib/recipe.h"

namespace synth {

class OnePoleLowPass {
 public:
  void SetCutoff(double hz, int rate);
  double Process(double x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  double a_ = 1.0;
  double y_ = 0.0;
};

class OnePoleHighPass {
 public:
  void SetCutoff(double hz, int rate) { low_.SetCutoff(hz, rate); }
  double Process(double x) { return x - low_.Process(x); }

 private:
  OnePoleLowPass low_;
};

// Band pass with unity gain at its centre (a state-variable filter in trapezoidal form: stable at
// any cutoff, so sweeping it is safe).
class BandPass {
 public:
  void Set(double hz, double q, int rate);
  double Process(double x);

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Three band passes at a vowel's formants, each quieter than the one below it.
class FormantBank {
 public:
  void Set(const Vowel& vowel, int rate);
  double Process(double x);

 private:
  BandPass bands_[3];
};

// The vowel for 'a', 'e', 'i', 'o' or 'u'; nullopt for any other letter.
std::optional<Vowel> VowelOf(char letter);
Vowel BlendVowels(const Vowel& a, const Vowel& b, double t);

}  // namespace synth
