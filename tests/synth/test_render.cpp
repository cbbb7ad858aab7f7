#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/synth/lib/mastering.h"
#include "tools/synth/lib/recipe_parser.h"
#include "tools/synth/lib/render.h"
#include "tools/synth/lib/sequencer.h"
#include "tools/synth/lib/wav_file.h"

namespace {

synth::Recipe Parse(const std::string& text) {
  synth::ParseResult r = synth::ParseRecipe(text, "test.recipe", "test");
  EXPECT_TRUE(r.recipe) << r.error;
  return r.recipe ? *r.recipe : synth::Recipe{};
}

int MaxAbs(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  int m = 0;
  for (size_t i = from; i < to && i < pcm.size(); ++i) m = std::max(m, std::abs(static_cast<int>(pcm[i])));
  return m;
}

struct LengthCase {
  const char* text;
  size_t samples;
};

class RenderedLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RenderedLength, MatchesTheRecipe) {
  const synth::Recipe recipe = Parse(GetParam().text);
  EXPECT_EQ(recipe.SampleCount(), GetParam().samples);
  EXPECT_EQ(synth::RenderRecipe(recipe).size(), GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P(
    SecondsAndBars, RenderedLength,
    ::testing::Values(LengthCase{"clip length=0.25\ntone freq=440 dur=0.1\n", 11025},
                      LengthCase{"clip rate=22050 length=0.1\ntone freq=440 dur=0.05\n", 2205},
                      // A tone whose tail would run on is still cut at exactly the loop length.
                      LengthCase{"clip length=0.5 loop=yes\ntone freq=440 at=0.4 dur=0.5\n", 22050},
                      // 2 bars of 3 beats at 90 bpm: 4 s.
                      LengthCase{"clip rate=22050 bars=2 loop=yes\ntempo bpm=90 beats=3\ninst name=d freq=100\n"
                                 "pattern name=p step=1/4 : x\nplay inst=d pattern=p repeat=6\n",
                                 88200}));

TEST(Render, NeverPastTheRecipePeakAndStartsAndEndsSilent) {
  // Stacked loud voices sum far beyond full scale before mastering.
  const char* recipes[] = {
      "clip length=0.3\ntone wave=square freq=220 dur=0.29 env=0,0,1,0 gain=12\n"
      "tone wave=square freq=330 dur=0.29 env=0,0,1,0 gain=12\ntone wave=noise dur=0.29 env=0,0,1,0 gain=12\n",
      "clip length=0.3 peak=-6 drive=12\ntone wave=saw freq=110 dur=0.29 env=0,0,1,0 gain=24\n",
      "clip length=0.2 peak=-1\ntone wave=sine freq=1000 dur=0.2 env=0,0,1,0\n",  // still sounding at the very end
  };
  for (const char* text : recipes) {
    const synth::Recipe recipe = Parse(text);
    const std::vector<int16_t> pcm = synth::ToPcm16(synth::RenderRecipe(recipe));
    ASSERT_FALSE(pcm.empty());
    const double limit = std::pow(10.0, recipe.peakDb / 20.0) * 32768.0;
    const int peak = MaxAbs(pcm, 0, pcm.size());
    EXPECT_LE(peak, limit) << text;
    EXPECT_GE(peak, limit - 2) << text;  // and it is brought up to that level
    EXPECT_LE(limit, std::pow(10.0, -1.0 / 20.0) * 32768.0);
    EXPECT_EQ(pcm.front(), 0) << text;
    EXPECT_EQ(pcm.back(), 0) << text;
    // The fades are ramps, not a step a few samples in.
    EXPECT_LT(MaxAbs(pcm, 0, 8), peak / 8) << text;
    EXPECT_LT(MaxAbs(pcm, pcm.size() - 8, pcm.size()), peak / 8) << text;
  }
}

TEST(Render, LoopCarriesTheTailIntoTheStartWithoutAClick) {
  // The note starts half way and sounds on past the end: its second half must be heard at the start.
  const synth::Recipe recipe = Parse("clip length=1 loop=yes\ntone wave=saw freq=220 at=0.5 dur=0.8 env=0.01,0,1,0.1\n");
  const std::vector<int16_t> pcm = synth::ToPcm16(synth::RenderRecipe(recipe));
  ASSERT_EQ(pcm.size(), 44100u);
  const int peak = MaxAbs(pcm, 0, pcm.size());
  EXPECT_GT(MaxAbs(pcm, 2000, 12000), peak / 2);   // 0.05..0.27 s: the wrapped note
  EXPECT_EQ(MaxAbs(pcm, 19000, 21000), 0);          // 0.43..0.48 s: after its release, before it starts
  EXPECT_LT(std::abs(pcm.front()), peak / 20);
  EXPECT_LT(std::abs(pcm.back()), peak / 20);
}

TEST(Render, SameRecipeSameBytesAndTheSeedChangesTheNoise) {
  const std::string text =
      "clip length=0.2 seed=5\ntone wave=noise lowpass=3000 dur=0.15\ntone freq=300>200 vibrato=6,1 dur=0.1\n";
  const synth::Recipe recipe = Parse(text);
  const std::string first = synth::EncodeWav(synth::ToPcm16(synth::RenderRecipe(recipe)), recipe.rate);
  const std::string second = synth::EncodeWav(synth::ToPcm16(synth::RenderRecipe(Parse(text))), recipe.rate);
  EXPECT_EQ(first, second);

  synth::Recipe reseeded = recipe;
  reseeded.seed = 6;
  EXPECT_NE(synth::EncodeWav(synth::ToPcm16(synth::RenderRecipe(reseeded)), recipe.rate), first);
}

TEST(Sequencer, PlaysPatternsOnTheBeatGrid) {
  const synth::Recipe r = Parse(
      "clip bars=4\n"
      "tempo bpm=120\n"
      "inst name=lead wave=square env=0.01,0,1,0.05\n"
      "inst name=drum freq=100 env=0.001,0.05,0,0.01\n"
      "pattern name=tune step=1/8 : A4 - C5+E5 .\n"
      "pattern name=hits step=1/4 : x . o\n"
      "play inst=lead pattern=tune bar=2 transpose=12 gain=-6\n"
      "play inst=drum pattern=hits bar=1 beat=2 repeat=2\n");
  const std::vector<synth::Tone> tones = synth::ExpandPlays(r);
  struct Expect {
    double at, dur, hz, gainDb;
  };
  const Expect expected[] = {
      {2.0, 0.5, 880.0, -6},                        // bar 2 = beat 4 = 2 s; A4 an octave up, held two steps
      {2.5, 0.25, 2 * 523.2511306, -6},             // a chord is one tone per note
      {2.5, 0.25, 2 * 659.2551138, -6},
      {0.5, 0.5, 100.0, 0},                         // beat 2 of bar 1; the drum keeps its own pitch
      {1.5, 0.5, 100.0, -8},                        // 'o' is soft
      {2.0, 0.5, 100.0, 0},                         // the repeat follows the 3-beat pattern
      {3.0, 0.5, 100.0, -8},
  };
  ASSERT_EQ(tones.size(), std::size(expected));
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_NEAR(tones[i].at, expected[i].at, 1e-9) << i;
    EXPECT_NEAR(tones[i].dur, expected[i].dur, 1e-9) << i;
    ASSERT_TRUE(tones[i].timbre.freq) << i;
    EXPECT_NEAR(tones[i].timbre.freq->from, expected[i].hz, 1e-6) << i;
    EXPECT_NEAR(tones[i].timbre.gainDb, expected[i].gainDb, 1e-9) << i;
  }

  // Rendered: nothing before the first hit at 0.5 s, sound right after it.
  const std::vector<int16_t> pcm = synth::ToPcm16(synth::RenderRecipe(r));
  EXPECT_EQ(MaxAbs(pcm, 100, 22050 - 2), 0);
  EXPECT_GT(MaxAbs(pcm, 22050, 22050 + 441), 1000);
}

TEST(Mastering, FoldWrapsEverySampleBeyondTheLength) {
  std::vector<float> mix = {1, 2, 3, 10, 20, 30, 100};
  synth::FoldLoopTail(mix, 3);
  EXPECT_EQ(mix, (std::vector<float>{111, 22, 33}));
}

TEST(Mastering, RotateKeepsTheCircleAndStartsAtTheQuietestSeam) {
  std::vector<float> mix = {0.9f, 0.8f, 0.7f, 0.6f, 0.01f, -0.02f, 0.5f, 0.9f};
  const size_t shift = synth::RotateLoopToQuietSeam(mix, 4);
  EXPECT_EQ(shift, 3u);  // the seam now falls between 0.01 and -0.02
  EXPECT_EQ(mix, (std::vector<float>{-0.02f, 0.5f, 0.9f, 0.9f, 0.8f, 0.7f, 0.6f, 0.01f}));
  std::vector<float> near = {0.9f, 0.8f, 0.7f, 0.6f, 0.01f, -0.02f, 0.5f, 0.9f};
  EXPECT_EQ(synth::RotateLoopToQuietSeam(near, 2), 2u);  // the quiet seam is out of reach: best within
}

TEST(Mastering, SoftLimitIsTransparentBelowTheKneeAndNeverReachesFullScale) {
  for (float x : {0.0f, 0.1f, -0.3f, 0.5f}) EXPECT_EQ(synth::SoftLimit(x), x);
  float last = 0.5f;
  for (float x = 0.55f; x < 20.0f; x += 0.05f) {
    const float y = synth::SoftLimit(x);
    ASSERT_GT(y, last - 1e-7f) << x;
    ASSERT_LE(y, 1.0f) << x;
    ASSERT_EQ(synth::SoftLimit(-x), -y) << x;
    last = y;
  }
}

TEST(Mastering, PcmRoundsAndClampsOvers) {
  const std::vector<int16_t> pcm = synth::ToPcm16({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f});
  EXPECT_EQ(pcm, (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767}));
}

}  // namespace
