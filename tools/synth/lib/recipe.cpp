/*
 * Converts a clip's length in seconds to the nearest whole sample count.
 */
#include "tools/synth/lib/recipe.h"

#include <cmath>

namespace synth {

size_t Recipe::SampleCount() const { return static_cast<size_t>(std::lround(length * rate)); }

}  // namespace synth
