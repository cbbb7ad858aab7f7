// A parsed recipe to finished samples: every voice mixed, then looped or faded, limited and set
// to the recipe's peak level. The same recipe always gives the same samples.
#pragma once

#include <vector>

#include "tools/synth/lib/recipe.h"

namespace synth {

// Exactly recipe.SampleCount() samples in [-1, 1].
std::vector<float> RenderRecipe(const Recipe& recipe);

}  // namespace synth
