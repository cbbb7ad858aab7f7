/*
 * Reads a note name as a capital letter, at most one accidental and an octave number, and converts
 * MIDI numbers to hertz.
 */
#include "tools/synth/lib/pitch.h"

#include <charconv>
#include <cmath>

namespace synth {

std::optional<int> ParseNoteName(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  static constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = text[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kLetterSemitone[letter - 'A'];
  size_t pos = 1;
  if (text[pos] == '#') {
    ++semitone;
    ++pos;
  } else if (text[pos] == 'b') {
    --semitone;
    ++pos;
  }
  int octave = 0;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  if (first == last) return std::nullopt;
  auto [end, ec] = std::from_chars(first, last, octave);
  // The octave must use up the rest of the text, so "C4x" and "C##4" are refused.
  if (ec != std::errc() || end != last) return std::nullopt;
  // C4 gives (4 + 1) * 12 + 0 = 60; Cb4 gives 59, because an accidental may cross into the
  // neighbouring octave.
  const int midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

}  // namespace synth
