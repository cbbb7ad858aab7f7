// Note names ("C4", "F#3", "Bb5") to MIDI numbers and frequencies (A4 = 440 Hz, equal temperament).
#pragma once

#include <optional>
#include <string_view>

namespace synth {

// MIDI number of a note name, or nullopt when the text is not a note in 0..127.
std::optional<int> ParseNoteName(std::string_view text);
double MidiToHz(double midi);

}  // namespace synth
