/*
 * Shapes a finished float mix in place and converts it to 16-bit samples. The functions keep no
 * state between calls and work only on the buffer they are given.
 */
#include "tools/synth/lib/mastering.h"

#include <algorithm>
#include <cmath>

namespace synth {

void FoldLoopTail(std::vector<float>& mix, size_t length) {
  if (length == 0) {
    mix.clear();
    return;
  }
  // The modulo wraps a tail longer than the loop more than once: with length 4, samples 5 and 9
  // both land on 1.
  for (size_t i = length; i < mix.size(); ++i) mix[i % length] += mix[i];
  // A mix shorter than the loop is padded with silence here.
  mix.resize(length, 0.0f);
}

size_t RotateLoopToQuietSeam(std::vector<float>& mix, size_t maxShift) {
  const size_t n = mix.size();
  if (n < 2) return 0;
  // At a shift of n - 1 the index n - s - 1 is 0, the lowest valid one.
  maxShift = std::min(maxShift, n - 1);
  // Shift s makes old sample n - s the new first one and old n - s - 1 the new last one.
  size_t best = 0;
  float bestSeam = std::fabs(mix[0]) + std::fabs(mix[n - 1]);
  for (size_t s = 1; s <= maxShift; ++s) {
    const float seam = std::fabs(mix[n - s]) + std::fabs(mix[n - s - 1]);
    // Strictly less, so ties keep the smallest shift and a silent loop is not turned at all.
    if (seam < bestSeam) {
      bestSeam = seam;
      best = s;
    }
  }
  std::rotate(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(n - best), mix.end());
  return best;
}

void ApplyEdgeFades(std::vector<float>& mix, size_t in, size_t out) {
  const size_t n = mix.size();
  if (n == 0) return;
  in = std::max<size_t>(1, std::min(in, n));
  out = std::max<size_t>(1, std::min(out, n));
  // The minimum of one sample keeps the division defined and still zeroes the end sample.
  for (size_t i = 0; i < in; ++i) mix[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t j = 0; j < out; ++j) mix[n - 1 - j] *= static_cast<float>(j) / static_cast<float>(out);
}

float SoftLimit(float x) {
  constexpr float kKnee = 0.5f;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  // The slope is 1 at the knee, so the curve joins the straight part without a corner; an input of
  // 1.0 gives about 0.88.
  const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return x < 0.0f ? -bent : bent;
}

double PeakOf(const std::vector<float>& mix) {
  float peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  return peak;
}

void NormalizePeak(std::vector<float>& mix, double peak) {
  const double current = PeakOf(mix);
  if (current <= 0.0) return;
  const float scale = static_cast<float>(peak / current);
  for (float& v : mix) v *= scale;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& mix) {
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    const long v = std::lround(static_cast<double>(mix[i]) * 32767.0);
    // The range is symmetric, so -32768 is never produced.
    out[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
  }
  return out;
}

}  // namespace synth
