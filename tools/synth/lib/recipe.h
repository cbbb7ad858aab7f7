// A sound clip described as text: voices (tones), instruments, step patterns and where they play.
// Filled by ParseRecipe (recipe_parser.h), turned into samples by RenderRecipe (render.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A value that may glide from one end to the other over a voice's life ("880" or "880>440").
struct Sweep {
  double from = 0.0;
  double to = 0.0;
  static Sweep Fixed(double v) { return {v, v}; }
  bool moves() const { return from != to; }
};

struct Envelope {
  double attack = 0.005;  // seconds, linear rise to full level
  double decay = 0.0;     // seconds, fall to the sustain level
  double sustain = 1.0;   // level held until the note ends
  double release = 0.02;  // seconds after the note ends
};

// Formant frequencies of a cartoon voice vowel; sweeps blend one vowel into another.
struct Vowel {
  double formants[3] = {0, 0, 0};
};

// Everything that shapes one voice except when it plays and how long.
struct Timbre {
  Wave wave = Wave::Sine;
  std::optional<Sweep> freq;    // Hz; an instrument without it takes the note's pitch
  double glide = -1.0;          // seconds the pitch sweep takes; < 0: the whole note
  double duty = 0.5;            // square waves: the high fraction of a cycle
  Envelope env;
  double vibratoRate = 0.0;     // Hz
  double vibratoDepth = 0.0;    // semitones
  double gainDb = 0.0;
  double detuneCents = 0.0;     // > 0 adds a second oscillator this far above
  std::optional<Sweep> lowpass;   // cutoff Hz
  std::optional<Sweep> highpass;  // cutoff Hz
  std::optional<Vowel> vowelFrom; // both set or neither
  std::optional<Vowel> vowelTo;
};

struct Tone {
  Timbre timbre;
  double at = 0.0;   // seconds from the clip's start
  double dur = 0.0;  // seconds the note is held; the release follows
  int line = 0;
};

struct Instrument {
  std::string name;
  Timbre timbre;
  int line = 0;
};

// One sounding step of a pattern: `notes` are MIDI numbers; empty means a hit at the
// instrument's own pitch.
struct PatternNote {
  int step = 0;
  int steps = 1;  // how many steps it is held
  std::vector<int> notes;
  double gainDb = 0.0;
};

struct Pattern {
  std::string name;
  double stepBeats = 0.5;  // length of one step in beats (quarter notes)
  int stepCount = 0;
  std::vector<PatternNote> notes;
  int line = 0;
};

struct Play {
  int instrument = 0;  // index into Recipe::instruments
  int pattern = 0;     // index into Recipe::patterns
  double startBeat = 0.0;
  int repeat = 1;
  int transpose = 0;
  double gainDb = 0.0;
  int line = 0;
};

struct Tempo {
  double bpm = 120.0;
  int beatsPerBar = 4;
};

struct Recipe {
  std::string name;
  int rate = 44100;
  double length = 0.0;  // seconds; set from `bars` when the clip is given in bars
  bool loop = false;    // tails wrap into the start; no fades
  double peakDb = -1.0;
  double driveDb = 0.0;
  double fadeIn = 0.002;
  double fadeOut = 0.01;
  uint64_t seed = 1;
  std::optional<Tempo> tempo;
  std::vector<Tone> tones;
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  std::vector<Play> plays;

  double SecondsPerBeat() const { return tempo ? 60.0 / tempo->bpm : 0.5; }
  size_t SampleCount() const;
};

}  // namespace synth
