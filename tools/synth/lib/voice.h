// Renders one note (a Tone with its pitch set) into a mix buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/synth/lib/recipe.h"

namespace synth {

// Adds the tone to `mix` starting at its `at` time; the buffer grows to hold the release tail.
// `seed` drives the noise of this voice alone, so voices do not depend on each other.
void RenderVoice(const Tone& tone, int rate, uint64_t seed, std::vector<float>& mix);

// Samples a tone occupies: its held time plus the release.
size_t VoiceSampleCount(const Tone& tone, int rate);

}  // namespace synth
