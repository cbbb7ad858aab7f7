#include "tools/synth/lib/render.h"

#include <cmath>

#include "tools/synth/lib/mastering.h"
#include "tools/synth/lib/sequencer.h"
#include "tools/synth/lib/voice.h"

namespace synth {
namespace {

// How far before bar 1 a loop may start to find a quiet seam (short enough to go unheard).
constexpr double kLoopSeamSearch = 0.02;

}  // namespace

std::vector<float> RenderRecipe(const Recipe& recipe) {
  const size_t length = recipe.SampleCount();
  std::vector<float> mix(length, 0.0f);

  std::vector<Tone> tones = recipe.tones;
  std::vector<Tone> sequenced = ExpandPlays(recipe);
  tones.insert(tones.end(), sequenced.begin(), sequenced.end());
  for (size_t i = 0; i < tones.size(); ++i) {
    // A per-voice seed: changing one voice leaves the noise of the others as it was.
    const uint64_t seed = recipe.seed * 0x9E3779B97F4A7C15ull + (i + 1) * 0xBF58476D1CE4E5B9ull;
    RenderVoice(tones[i], recipe.rate, seed, mix);
  }

  if (recipe.loop) {
    FoldLoopTail(mix, length);
    RotateLoopToQuietSeam(mix, static_cast<size_t>(kLoopSeamSearch * recipe.rate));
  } else {
    mix.resize(length, 0.0f);
  }
  NormalizePeak(mix, 1.0);
  if (recipe.driveDb > 0.0) {
    const float drive = static_cast<float>(std::pow(10.0, recipe.driveDb / 20.0));
    for (float& v : mix) v = SoftLimit(v * drive);
  }
  if (!recipe.loop) {
    ApplyEdgeFades(mix, static_cast<size_t>(std::lround(recipe.fadeIn * recipe.rate)),
                   static_cast<size_t>(std::lround(recipe.fadeOut * recipe.rate)));
  }
  NormalizePeak(mix, std::pow(10.0, recipe.peakDb / 20.0));
  return mix;
}

}  // namespace synth
