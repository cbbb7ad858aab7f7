// ADSR level of a note at a time after its start. Attack rises linearly; decay and release fall
// fast and then ease out, which sounds natural for plucks and drums.
#pragma once

#include "tools/synth/lib/recipe.h"

namespace synth {

// `held` is how long the note is held before its release starts.
double EnvelopeLevel(const Envelope& env, double held, double t);

}  // namespace synth
