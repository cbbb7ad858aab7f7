/*
 * Synthesises one tone sample by sample and adds it to the mix. Each sample comes from an
 * oscillator or the noise source, passes the formants, highpass and lowpass where set, and is
 * scaled by gain and envelope.
 */
#include "tools/synth/lib/voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/synth/lib/envelope.h"
#include "tools/synth/lib/filters.h"
#include "tools/synth/lib/oscillator.h"

namespace synth {
namespace {

// Slow-moving settings (vibrato, filter cutoffs, formants) are updated once per block.
constexpr size_t kControlBlock = 32;

// Moves by equal ratios, as pitch is heard: halfway from 200 to 800 is 400. The clamp holds the
// end value through the release, when `t` passes 1.
double ExpGlide(const Sweep& s, double t) {
  if (!s.moves()) return s.from;
  return s.from * std::pow(s.to / s.from, std::clamp(t, 0.0, 1.0));
}

}  // namespace

size_t VoiceSampleCount(const Tone& tone, int rate) {
  return static_cast<size_t>(std::lround((tone.dur + tone.timbre.env.release) * rate));
}

void RenderVoice(const Tone& tone, int rate, uint64_t seed, std::vector<float>& mix) {
  const Timbre& tb = tone.timbre;
  const size_t start = static_cast<size_t>(std::lround(tone.at * rate));
  const size_t count = VoiceSampleCount(tone, rate);
  if (count == 0) return;
  if (mix.size() < start + count) mix.resize(start + count, 0.0f);

  const bool noise = tb.wave == Wave::Noise;
  // The 440 stands in when no pitch is set, as with noise, which never reads it.
  const Sweep pitch = tb.freq.value_or(Sweep::Fixed(440.0));
  const double glideSeconds = tb.glide > 0.0 ? tb.glide : tone.dur;
  const double glideSamples = std::max(1.0, glideSeconds * rate);
  // The factor for one sample; multiplied in glideSamples times it turns `from` into `to` without
  // a pow call per sample.
  const double pitchStep = pitch.moves() ? std::pow(pitch.to / pitch.from, 1.0 / glideSamples) : 1.0;
  const double detuneRatio = std::exp2(tb.detuneCents / 1200.0);
  const double gain = std::pow(10.0, tb.gainDb / 20.0);
  const double invRate = 1.0 / rate;

  Oscillator osc(tb.wave, tb.duty);
  Oscillator detuned(tb.wave, tb.duty);
  Noise noiseSource(seed);
  OnePoleLowPass lowpass;
  OnePoleHighPass highpass;
  FormantBank formants;

  double freq = pitch.from;
  double vibrato = 1.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * invRate;
    if (i % kControlBlock == 0) {
      const double along = tone.dur > 0.0 ? t / tone.dur : 1.0;
      if (tb.vibratoDepth > 0.0 && tb.vibratoRate > 0.0)
        vibrato = std::exp2(tb.vibratoDepth / 12.0 * std::sin(2.0 * std::numbers::pi * tb.vibratoRate * t));
      if (tb.lowpass) lowpass.SetCutoff(ExpGlide(*tb.lowpass, along), rate);
      if (tb.highpass) highpass.SetCutoff(ExpGlide(*tb.highpass, along), rate);
      if (tb.vowelFrom)
        formants.Set(BlendVowels(*tb.vowelFrom, *tb.vowelTo, std::clamp(along, 0.0, 1.0)), rate);
    }
    double v;
    if (noise) {
      v = noiseSource.Next();
    } else {
      const double inc = freq * vibrato * invRate;
      v = osc.Next(inc);
      // Averaging keeps the pair within the range of a single oscillator.
      if (tb.detuneCents > 0.0) v = 0.5 * (v + detuned.Next(inc * detuneRatio));
      // Once the glide time is over the pitch stays where it arrived.
      if (static_cast<double>(i) < glideSamples) freq *= pitchStep;
    }
    if (tb.vowelFrom) v = formants.Process(v);
    if (tb.highpass) v = highpass.Process(v);
    if (tb.lowpass) v = lowpass.Process(v);
    mix[start + i] += static_cast<float>(v * gain * EnvelopeLevel(tb.env, tone.dur, t));
  }
}

}  // namespace synth
