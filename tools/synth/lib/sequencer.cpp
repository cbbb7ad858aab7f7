/*
 * Unrolls each play into tones, repeat by repeat, working in beats and converting to seconds only
 * when a tone is filled in.
 */
#include "tools/synth/lib/sequencer.h"

#include "tools/synth/lib/pitch.h"

namespace synth {

double BeatToSeconds(const Recipe& recipe, double beat) { return beat * recipe.SecondsPerBeat(); }

std::vector<Tone> ExpandPlays(const Recipe& recipe) {
  std::vector<Tone> tones;
  for (const Play& play : recipe.plays) {
    const Instrument& inst = recipe.instruments[play.instrument];
    const Pattern& pattern = recipe.patterns[play.pattern];
    const double patternBeats = pattern.stepCount * pattern.stepBeats;
    for (int r = 0; r < play.repeat; ++r) {
      const double base = play.startBeat + r * patternBeats;
      for (const PatternNote& note : pattern.notes) {
        Tone tone;
        tone.timbre = inst.timbre;
        // Decibels add up: an 'o' hit at -8 in a play with gain=-6 ends 14 dB below the
        // instrument's own level.
        tone.timbre.gainDb += play.gainDb + note.gainDb;
        tone.at = BeatToSeconds(recipe, base + note.step * pattern.stepBeats);
        tone.dur = BeatToSeconds(recipe, note.steps * pattern.stepBeats);
        tone.line = play.line;
        if (note.notes.empty()) {
          tones.push_back(tone);
          continue;
        }
        for (int midi : note.notes) {
          // Only the pitch changes between pushes, so the notes of a chord share start, length and
          // level.
          tone.timbre.freq = Sweep::Fixed(MidiToHz(midi + play.transpose));
          tones.push_back(tone);
        }
      }
    }
  }
  return tones;
}

}  // namespace synth
