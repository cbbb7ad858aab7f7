/*
 * Checks the synthesizer's building blocks on generated signals: oscillators, noise, envelope,
 * filters and vowels singly, then whole voices mixed into a buffer. Pitch is measured by counting
 * sign changes and filter gain by the peak of a settled sine, so those expectations are tolerances
 * around calculated values, while noise streams and the untouched part of a mix are compared
 * exactly. Oscillators, noise sources and filters carry state from one sample to the next, so each
 * measurement starts with new ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/synth/lib/envelope.h"
#include "tools/synth/lib/filters.h"
#include "tools/synth/lib/oscillator.h"
#include "tools/synth/lib/voice.h"

namespace {

constexpr int kRate = 44100;

// Zero counts as positive. A plain tone changes sign twice a cycle, so changes / 2 / seconds is
// its frequency. The range is [from, to), and `to` must not pass v.size().
int SignChanges(const std::vector<float>& v, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((v[i - 1] < 0) != (v[i] < 0)) ++n;
  return n;
}

TEST(Oscillator, EveryWaveRunsAtItsFrequencyAndStartsAtZero) {
  for (synth::Wave wave : {synth::Wave::Sine, synth::Wave::Square, synth::Wave::Saw, synth::Wave::Triangle}) {
    synth::Oscillator osc(wave, 0.5);
    std::vector<float> out(kRate);
    // Next takes its step in cycles per sample: 441 / 44100 = 0.01, so a cycle is 100 samples and
    // the buffer holds 441 cycles, or 882 sign changes.
    for (float& v : out) v = static_cast<float>(osc.Next(441.0 / kRate));
    EXPECT_LT(std::fabs(out[0]), 0.1) << static_cast<int>(wave);
    EXPECT_NEAR(SignChanges(out, 0, out.size()), 2 * 441, 2) << static_cast<int>(wave);
    for (float v : out) ASSERT_LE(std::fabs(v), 1.2f) << static_cast<int>(wave);
  }
}

TEST(Oscillator, SquareDutySetsTheHighFraction) {
  synth::Oscillator osc(synth::Wave::Square, 0.25);
  int high = 0;
  // A 100 Hz cycle is 441 samples, about 110 of them high at this duty.
  for (int i = 0; i < kRate; ++i) high += osc.Next(100.0 / kRate) > 0 ? 1 : 0;
  EXPECT_NEAR(high / static_cast<double>(kRate), 0.25, 0.01);
}

TEST(Noise, SameSeedSameStreamOtherSeedOtherStream) {
  synth::Noise a(7), b(7), c(8);
  double sum = 0, sumSq = 0;
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const double x = a.Next();
    ASSERT_EQ(x, b.Next());
    // `|=` does not short-circuit, so c keeps advancing in step with a after the first difference.
    differs |= x != c.Next();
    ASSERT_GE(x, -1.0);
    ASSERT_LT(x, 1.0);
    sum += x;
    sumSq += x * x;
  }
  EXPECT_TRUE(differs);
  // The mean of 10000 such samples has a standard error of about 0.006, so 0.03 leaves ample room
  // for chance.
  EXPECT_NEAR(sum / 10000, 0.0, 0.03);
  EXPECT_NEAR(sumSq / 10000, 1.0 / 3.0, 0.03);  // uniform on [-1, 1)
}

TEST(Envelope, LevelThroughEachStage) {
  // Attack, decay, sustain level and release, the times in seconds. `held` is when the note is let
  // go, `t` the time since it began. An eased stage keeps the square of the fraction left: half
  // way down the decay that is 0.5 + 0.5 * 0.25 = 0.625.
  const synth::Envelope env{0.01, 0.1, 0.5, 0.2};
  struct Case {
    double held, t, level;
  };
  const Case cases[] = {
      {1.0, -0.1, 0.0},                  // before the note
      {1.0, 0.005, 0.5},                 // half way up the attack
      {1.0, 0.01, 1.0},                  // top of the attack
      {1.0, 0.06, 0.5 + 0.5 * 0.25},     // half way down the decay (eased)
      {1.0, 0.5, 0.5},                   // sustaining
      {1.0, 1.0, 0.5},                   // the release starts from the sustain level
      {1.0, 1.1, 0.5 * 0.25},            // half way through the release (eased)
      {1.0, 1.2, 0.0},                   // released
      {0.005, 0.005, 0.5},               // let go during the attack: release from there
      {0.005, 0.105, 0.5 * 0.25},
  };
  for (const Case& c : cases) EXPECT_NEAR(synth::EnvelopeLevel(env, c.held, c.t), c.level, 1e-9) << c.held << " " << c.t;
}

// Gain in decibels for a sine of amplitude 1: a peak of 0.1 gives -20. The filter is taken by
// reference and keeps its state afterwards, so pass a fresh one each time.
double GainThrough(auto&& filter, double hz) {
  double peak = 0;
  for (int i = 0; i < kRate / 2; ++i) {
    const double y = filter.Process(std::sin(2 * std::numbers::pi * hz * i / kRate));
    if (i > kRate / 4) peak = std::max(peak, std::fabs(y));  // after it settles
  }
  return 20 * std::log10(peak);
}

TEST(Filters, PassBandAndStopBand) {
  struct Case {
    const char* name;
    double cutoff, hz, minDb, maxDb;
    bool high;
  };
  // maxDb proves the cut; minDb also fails a filter that goes silent, whose gain would be minus
  // infinity.
  const Case cases[] = {
      {"lowpass passes lows", 500, 100, -1, 0.1, false},
      {"lowpass cuts highs", 500, 5000, -60, -14, false},
      {"highpass cuts lows", 2000, 100, -60, -20, true},
      {"highpass passes highs", 2000, 8000, -2, 0.1, true},
  };
  for (const Case& c : cases) {
    double db;
    if (c.high) {
      synth::OnePoleHighPass f;
      f.SetCutoff(c.cutoff, kRate);
      db = GainThrough(f, c.hz);
    } else {
      synth::OnePoleLowPass f;
      f.SetCutoff(c.cutoff, kRate);
      db = GainThrough(f, c.hz);
    }
    EXPECT_GE(db, c.minDb) << c.name;
    EXPECT_LE(db, c.maxDb) << c.name;
  }
}

TEST(Filters, BandPassIsUnityAtItsCentreAndNarrow) {
  for (double centre : {380.0, 850.0, 2900.0}) {
    synth::BandPass at, below;
    at.Set(centre, 6.0, kRate);
    below.Set(centre, 6.0, kRate);
    EXPECT_NEAR(GainThrough(at, centre), 0.0, 0.5) << centre;
    EXPECT_LT(GainThrough(below, centre / 2), -12.0) << centre;
  }
}

TEST(Filters, BandPassStaysBoundedWhileItsCentreSweeps) {
  synth::BandPass bp;
  synth::Noise noise(3);
  for (int i = 0; i < kRate; ++i) {
    // The exponent climbs from 0 towards 1 over 4410 samples (about 1.4 kHz half way), then drops
    // back in one jump. The same filter is retuned throughout, so its state must survive both the
    // glide and the jump.
    if (i % 32 == 0) bp.Set(100.0 * std::pow(200.0, (i % 4410) / 4410.0), 6.0, kRate);  // 100 Hz..20 kHz, ten times
    const double y = bp.Process(noise.Next());
    ASSERT_TRUE(std::isfinite(y));
    ASSERT_LT(std::fabs(y), 4.0);
  }
}

TEST(Vowels, KnownLettersOnlyAndBlendIsLinear) {
  for (char c : std::string("aeiou")) EXPECT_TRUE(synth::VowelOf(c)) << c;
  for (char c : std::string("yAx ")) EXPECT_FALSE(synth::VowelOf(c)) << c;
  const synth::Vowel a = *synth::VowelOf('a'), u = *synth::VowelOf('u');
  const synth::Vowel mid = synth::BlendVowels(a, u, 0.5);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(mid.formants[i], (a.formants[i] + u.formants[i]) / 2);
}

TEST(Voice, PitchSweepGlidesFromStartToEnd) {
  synth::Tone tone;
  tone.timbre.freq = synth::Sweep{200, 800};
  tone.timbre.env = synth::Envelope{0.001, 0, 1, 0.01};
  tone.dur = 1.0;
  std::vector<float> mix;
  synth::RenderVoice(tone, kRate, 1, mix);
  EXPECT_EQ(mix.size(), synth::VoiceSampleCount(tone, kRate));
  // An exponential glide: ~210 Hz over the first 0.05 s, ~780 Hz over the last.
  const int early = SignChanges(mix, 0, kRate / 20);
  const int late = SignChanges(mix, kRate - kRate / 20, kRate);
  // The pitch follows 200 * 4^t, which averages 207 Hz over the first 0.05 s and 773 Hz over the
  // last. One sign change more or less moves the result by 10 Hz.
  EXPECT_NEAR(early / 2.0 / 0.05, 207, 20);
  EXPECT_NEAR(late / 2.0 / 0.05, 773, 30);
}

TEST(Voice, GlideShorterThanTheNoteHoldsTheEndPitch) {
  synth::Tone tone;
  tone.timbre.freq = synth::Sweep{1000, 250};
  tone.timbre.glide = 0.1;
  tone.dur = 1.0;
  std::vector<float> mix;
  synth::RenderVoice(tone, kRate, 1, mix);
  // Had the glide stretched over the whole note, this second half would average about 361 Hz.
  EXPECT_NEAR(SignChanges(mix, kRate / 2, kRate - 1) / 2.0 / 0.5, 250, 5);
}

TEST(Voice, AddsIntoTheMixAtItsStartTime) {
  synth::Tone tone;
  tone.timbre.freq = synth::Sweep::Fixed(440);
  tone.at = 0.5;
  tone.dur = 0.1;
  std::vector<float> mix(kRate, 0.25f);
  synth::RenderVoice(tone, kRate, 1, mix);
  ASSERT_EQ(mix.size(), static_cast<size_t>(kRate));
  // The 0.25 fill exposes any write before the start, even one of zeros.
  for (size_t i = 0; i < kRate / 2; ++i) ASSERT_EQ(mix[i], 0.25f) << i;
  float moved = 0;
  for (size_t i = kRate / 2; i < kRate / 2 + 4410; ++i) moved = std::max(moved, std::fabs(mix[i] - 0.25f));
  EXPECT_GT(moved, 0.5f);
}

}  // namespace
