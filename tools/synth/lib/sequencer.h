// Turns the `play` lines of a recipe (an instrument playing a step pattern at a bar) into tones.
#pragma once

#include <vector>

#include "tools/synth/lib/recipe.h"

namespace synth {

// Every note of every play, with its pitch, time and level resolved. Instruments with a pitch of
// their own (drums) keep it; chords give one tone per note.
std::vector<Tone> ExpandPlays(const Recipe& recipe);

// Seconds from the clip's start of a beat counted from 0.
double BeatToSeconds(const Recipe& recipe, double beat);

}  // namespace synth
