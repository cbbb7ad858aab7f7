/*
 * Turns recipe text into a Recipe, one line at a time. ParseRecipe cuts the text into lines, drops
 * comments and blanks, and hands the rest to Parser::Line, which wraps the key=value words in a
 * Settings and passes it to the reader for that keyword. Reading a value also marks its key as
 * used, so leftover keys can be rejected afterwards. Order matters: clip comes first, and a play
 * can only name instruments and patterns defined above it. Finish works out what needs the whole
 * recipe. Failures travel as a thrown LineError, so parsing stops at the first one.
 */
#include "tools/synth/lib/recipe_parser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "tools/synth/lib/filters.h"
#include "tools/synth/lib/pitch.h"
#include "tools/synth/lib/sequencer.h"

namespace synth {
namespace {

// Thrown inside the parser only; ParseRecipe turns it into the one-line error.
struct LineError {
  // Counted from 1, with blank and comment lines included, so it matches what an editor shows.
  int line;
  std::string message;
};

// A run of spaces and tabs counts as one separator, so no word is empty. The words are views into
// `s` and must not outlive its text.
std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Unlike SplitWords this keeps empty parts: "A4>" split on '>' gives "A4" and "". Even an empty
// input gives one part, so callers may read element 0 unchecked. The loop runs one past the last
// character to push the final part.
std::vector<std::string_view> SplitOn(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// The key=value settings of one line; every key must be used by the keyword that reads them.
class Settings {
 public:
  Settings(std::string_view keyword, int line, const std::vector<std::string_view>& words)
      : keyword_(keyword), line_(line) {
    for (std::string_view w : words) {
      const size_t eq = w.find('=');
      // Refuses "rate", "=5" and "rate=", so the readers never see an empty key or value.
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == w.size())
        Fail("expected key=value, got " + Quote(w));
      const std::string key(w.substr(0, eq));
      if (values_.count(key)) Fail("setting " + Quote(key) + " given twice");
      values_[key] = w.substr(eq + 1);
    }
  }

  [[noreturn]] void Fail(const std::string& message) const { throw LineError{line_, message}; }

  bool Has(const std::string& key) const { return values_.count(key) != 0; }

  // Every typed reader below gets its value through here, which is what marks a key as used. Has()
  // does not mark it, so a key that is only tested for still fails CheckAllUsed.
  std::string_view Text(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) Fail(keyword_ + " needs " + key + "=");
    used_.insert(key);
    return it->second;
  }

  double Number(const std::string& key, double lo, double hi) { return InRange(key, ParseNumber(key, Text(key)), lo, hi); }
  // The fallback skips the range check, so a caller can pass a value outside lo..hi to mean "not
  // set", as glide does with -1.
  double Number(const std::string& key, double lo, double hi, double fallback) {
    return Has(key) ? Number(key, lo, hi) : fallback;
  }
  int Integer(const std::string& key, int lo, int hi, int fallback) {
    if (!Has(key)) return fallback;
    const std::string_view v = Text(key);
    int out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars stops at the first character it cannot use, so comparing `end` with the end of
    // the text is what rejects "3.5" or "12x". A value too large for int is reported through `ec`.
    if (ec != std::errc() || end != v.data() + v.size()) Fail(key + "=" + std::string(v) + " is not a whole number");
    return static_cast<int>(InRange(key, out, lo, hi));
  }

  double ParseNumber(const std::string& key, std::string_view v) const {
    double out = 0.0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // from_chars also accepts "inf" and "nan". A NaN would pass InRange, because both of its
    // comparisons would be false, so it has to be stopped here.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(out))
      Fail(key + "=" + std::string(v) + " is not a number");
    return out;
  }

  double InRange(const std::string& key, double v, double lo, double hi) const {
    // Both bounds are allowed values.
    if (v < lo || v > hi) {
      std::ostringstream s;
      s << key << "=" << v << " is outside " << lo << ".." << hi;
      Fail(s.str());
    }
    return v;
  }

  // Comma-separated numbers, exactly `count` of them.
  std::vector<double> List(const std::string& key, size_t count, const char* meaning) {
    const std::vector<std::string_view> parts = SplitOn(Text(key), ',');
    // Empty parts count too, so "1,,3" has three parts and then fails on the empty one in
    // ParseNumber.
    if (parts.size() != count) Fail(key + " needs " + meaning);
    std::vector<double> out;
    for (std::string_view p : parts) out.push_back(ParseNumber(key, p));
    return out;
  }

  // Call this after the keyword's reader has finished; any earlier and settings still to be read
  // would be reported as unknown.
  void CheckAllUsed() const {
    for (const auto& [key, value] : values_)
      if (!used_.count(key)) Fail("unknown setting " + Quote(key) + " for " + keyword_);
  }

 private:
  std::string keyword_;
  int line_;
  // The values are views into the recipe text. That works because a Settings lives only for one
  // call of Parser::Line.
  std::map<std::string, std::string_view> values_;
  std::set<std::string> used_;
};

// Collects the recipe across lines. Call Line for each non-blank line in file order, then Finish
// once, since Finish moves the recipe out.
class Parser {
 public:
  explicit Parser(std::string clipName) { recipe_.name = std::move(clipName); }

  void Line(int line, std::string_view text) {
    const size_t colon = text.find(':');
    // Only the part before the first ':' is read as settings; what follows is a pattern's steps,
    // which are not key=value words.
    const std::string_view head = colon == std::string_view::npos ? text : text.substr(0, colon);
    std::vector<std::string_view> words = SplitWords(head);
    if (words.empty()) throw LineError{line, "a line must start with a keyword"};
    const std::string keyword(words.front());
    words.erase(words.begin());
    static const std::set<std::string> kKeywords = {"clip", "tempo", "tone", "inst", "pattern", "play"};
    if (!kKeywords.count(keyword))
      throw LineError{line, "unknown keyword " + Quote(keyword) + " (clip, tempo, tone, inst, pattern, play)"};
    if (keyword != "pattern" && colon != std::string_view::npos)
      throw LineError{line, "':' belongs only on pattern lines"};
    // Later lines depend on the clip line: Frequency compares against recipe_.rate, which must
    // already hold the clip's value.
    if (!haveClip_ && keyword != "clip") throw LineError{line, "the first line must be 'clip ...'"};

    Settings s(keyword, line, words);
    if (keyword == "clip") {
      if (haveClip_) s.Fail("a recipe has one clip line");
      Clip(s, line);
    } else if (keyword == "tempo") {
      if (recipe_.tempo) s.Fail("a recipe has one tempo line");
      recipe_.tempo = Tempo{s.Number("bpm", 20, 400), s.Integer("beats", 1, 16, 4)};
    } else if (keyword == "tone") {
      Tone tone;
      tone.line = line;
      tone.timbre = ReadTimbre(s, /*needsPitch=*/true);
      tone.at = s.Number("at", 0, 600, 0.0);
      tone.dur = s.Number("dur", 0.001, 600);
      recipe_.tones.push_back(tone);
    } else if (keyword == "inst") {
      Instrument inst;
      inst.line = line;
      inst.name = std::string(s.Text("name"));
      // Names have to be unique because a play refers to its instrument by name and FindByName
      // returns the first match.
      if (FindByName(recipe_.instruments, inst.name) >= 0) s.Fail("instrument " + Quote(inst.name) + " is defined twice");
      inst.timbre = ReadTimbre(s, /*needsPitch=*/false);
      recipe_.instruments.push_back(inst);
    } else if (keyword == "pattern") {
      if (colon == std::string_view::npos) s.Fail("a pattern needs ':' followed by its steps");
      ReadPattern(s, line, text.substr(colon + 1));
    } else {
      ReadPlay(s, line);
    }
    // Every branch above has read its settings by now, so whatever is still unused is a misspelt
    // key or one that belongs to another keyword.
    s.CheckAllUsed();
  }

  // Does the work that has to wait for the last line. A length given in bars needs the tempo,
  // which comes after the clip line: bars=2 with 4 beats per bar is 8 beats, times the seconds per
  // beat. The length must be set before the CheckFits calls, which compare against it.
  Recipe Finish() {
    if (!haveClip_) throw LineError{1, "the recipe has no clip line"};
    if (clipBars_ > 0) {
      if (!recipe_.tempo) throw LineError{clipLine_, "bars= needs a tempo line"};
      recipe_.length = clipBars_ * recipe_.tempo->beatsPerBar * recipe_.SecondsPerBeat();
    }
    if (recipe_.tones.empty() && recipe_.plays.empty()) throw LineError{clipLine_, "the clip has no tone or play lines"};
    for (const Tone& t : recipe_.tones) CheckFits(t, "tone");
    // Expanded here only to be checked. Each expanded tone carries the line of its play, so the
    // error points at the play line rather than at the pattern.
    for (const Tone& t : ExpandPlays(recipe_)) CheckFits(t, "play");
    return std::move(recipe_);
  }

 private:
  // A voice must start inside the clip; outside a loop its release must also end inside it, or
  // the tail would be cut off. Loops wrap their tails onto the start instead.
  void CheckFits(const Tone& t, const char* what) const {
    // Lets a note that is meant to end exactly with the clip pass despite rounding. In a 2 s clip,
    // at=1.5 dur=0.4 with a release of 0.1 ends at 2.0 and fits; a release of 0.2 ends at 2.1 and
    // is refused.
    constexpr double kSlack = 0.001;
    if (t.at >= recipe_.length - 1e-9) throw LineError{t.line, std::string("the ") + what + " starts after the clip ends"};
    const double end = t.at + t.dur + t.timbre.env.release;
    if (!recipe_.loop && end > recipe_.length + kSlack) {
      std::ostringstream m;
      m << "the " << what << " sounds until " << end << " s, past the clip's end (" << recipe_.length
        << " s): lengthen the clip or shorten the note";
      throw LineError{t.line, m.str()};
    }
  }

  template <class T>
  static int FindByName(const std::vector<T>& items, std::string_view name) {
    // Gives an index rather than a pointer: plays keep the result while the vectors go on growing,
    // and since items are only appended an index stays right.
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void Clip(Settings& s, int line) {
    haveClip_ = true;
    clipLine_ = line;
    recipe_.rate = s.Integer("rate", 8000, 96000, 44100);
    const bool hasLength = s.Has("length"), hasBars = s.Has("bars");
    // Equal flags mean that both or neither were given, so this one test covers both mistakes.
    if (hasLength == hasBars) s.Fail("the clip needs exactly one of length= (seconds) or bars=");
    if (hasLength) recipe_.length = s.Number("length", 0.01, 300);
    // 0 lies outside the allowed range and marks a clip measured in seconds; Finish then leaves
    // the length alone.
    clipBars_ = s.Integer("bars", 1, 512, 0);
    if (s.Has("loop")) {
      const std::string_view v = s.Text("loop");
      if (v != "yes" && v != "no") s.Fail("loop must be yes or no");
      recipe_.loop = v == "yes";
    }
    recipe_.peakDb = s.Number("peak", -60, -1, -1.0);
    recipe_.driveDb = s.Number("drive", 0, 24, 0.0);
    // An absent fade keeps the default that Recipe itself sets.
    recipe_.fadeIn = s.Number("fadein", 0, 1, recipe_.fadeIn);
    recipe_.fadeOut = s.Number("fadeout", 0, 1, recipe_.fadeOut);
    if (s.Has("seed")) {
      const std::string_view v = s.Text("seed");
      // Parsed as a 64-bit integer rather than through Number, because a double cannot hold every
      // whole number above 2^53. An unsigned target also makes from_chars refuse a minus sign.
      uint64_t seed = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (ec != std::errc() || end != v.data() + v.size()) s.Fail("seed=" + std::string(v) + " is not a whole number");
      recipe_.seed = seed;
    }
  }

  // A frequency: Hz or a note name; below half the sample rate.
  double Frequency(Settings& s, const std::string& key, std::string_view v) {
    double hz;
    // Note names are tried first, and anything else has to be a plain number.
    if (auto midi = ParseNoteName(v)) {
      hz = MidiToHz(*midi);
    } else {
      hz = s.ParseNumber(key, v);
    }
    if (hz <= 0.0) s.Fail(key + " must be above 0 Hz");
    // A digital signal cannot carry frequencies from half its rate upwards. At rate=44100 the
    // limit is 22050: 22049 passes and 22050 is refused.
    if (hz >= recipe_.rate / 2.0) {
      std::ostringstream m;
      m << key << " " << hz << " Hz is not below half the sample rate (" << recipe_.rate / 2.0 << " Hz)";
      s.Fail(m.str());
    }
    return hz;
  }

  // "880>220" gives a sweep from 880 to 220, and a single "880" gives one with equal ends, which
  // does not move. Pitch and both filter cutoffs are read this way, so cutoffs accept note names
  // too.
  std::optional<Sweep> FrequencySweep(Settings& s, const std::string& key) {
    if (!s.Has(key)) return std::nullopt;
    const std::vector<std::string_view> ends = SplitOn(s.Text(key), '>');
    if (ends.size() > 2) s.Fail(key + " takes one value or FROM>TO");
    const double from = Frequency(s, key, ends[0]);
    return Sweep{from, ends.size() == 2 ? Frequency(s, key, ends[1]) : from};
  }

  // Reads the sound settings shared by tone and inst lines. A tone has to bring its own pitch
  // unless it is noise; an instrument may leave freq out and take its pitch from pattern notes.
  // Absent wave, env and vibrato settings keep the Timbre defaults.
  Timbre ReadTimbre(Settings& s, bool needsPitch) {
    Timbre t;
    if (s.Has("wave")) {
      static const std::map<std::string_view, Wave> kWaves = {{"sine", Wave::Sine},     {"square", Wave::Square},
                                                              {"saw", Wave::Saw},       {"triangle", Wave::Triangle},
                                                              {"noise", Wave::Noise}};
      const std::string_view w = s.Text("wave");
      auto it = kWaves.find(w);
      if (it == kWaves.end()) s.Fail("wave must be sine, square, saw, triangle or noise, not " + Quote(w));
      t.wave = it->second;
    }
    t.freq = FrequencySweep(s, "freq");
    if (needsPitch && !t.freq && t.wave != Wave::Noise) s.Fail("a tone needs freq= (Hz or a note like A4)");
    // -1 means no glide time was given; RenderVoice then glides over the note's held time.
    t.glide = s.Number("glide", 0.001, 600, -1.0);
    t.duty = s.Number("duty", 0.01, 0.99, 0.5);
    if (s.Has("env")) {
      const std::vector<double> e = s.List("env", 4, "attack,decay,sustain,release (4 numbers)");
      t.env = Envelope{s.InRange("env attack", e[0], 0, 30), s.InRange("env decay", e[1], 0, 30),
                       s.InRange("env sustain", e[2], 0, 1), s.InRange("env release", e[3], 0, 30)};
    }
    if (s.Has("vibrato")) {
      const std::vector<double> v = s.List("vibrato", 2, "rate,depth (Hz, semitones)");
      t.vibratoRate = s.InRange("vibrato rate", v[0], 0, 100);
      t.vibratoDepth = s.InRange("vibrato depth", v[1], 0, 24);
    }
    t.gainDb = s.Number("gain", -96, 24, 0.0);
    t.detuneCents = s.Number("detune", 0, 1200, 0.0);
    t.lowpass = FrequencySweep(s, "lowpass");
    t.highpass = FrequencySweep(s, "highpass");
    if (s.Has("vowel")) {
      const std::vector<std::string_view> ends = SplitOn(s.Text("vowel"), '>');
      std::optional<Vowel> vowels[2];
      // This has to come before the loop, since `vowels` has room for only two entries.
      if (ends.size() > 2) s.Fail("vowel takes one vowel or FROM>TO");
      for (size_t i = 0; i < ends.size(); ++i) {
        // A longer or empty part leaves the entry unset, so the next line rejects it together with
        // unknown letters.
        if (ends[i].size() == 1) vowels[i] = VowelOf(ends[i][0]);
        if (!vowels[i]) s.Fail("vowel must be a, e, i, o or u, not " + Quote(ends[i]));
      }
      t.vowelFrom = vowels[0];
      // vowelTo is filled even for a single vowel, because RenderVoice dereferences both ends as
      // soon as vowelFrom is set.
      t.vowelTo = ends.size() == 2 ? vowels[1] : vowels[0];
    }
    return t;
  }

  // Reads the steps into notes that have a start index and a length in steps. "C4 - - ." becomes
  // one note at index 0 lasting 3 steps, in a pattern of 4 steps.
  void ReadPattern(Settings& s, int line, std::string_view steps) {
    Pattern p;
    p.line = line;
    p.name = std::string(s.Text("name"));
    if (FindByName(recipe_.patterns, p.name) >= 0) s.Fail("pattern " + Quote(p.name) + " is defined twice");
    const std::string_view step = s.Text("step");
    const std::vector<std::string_view> fraction = SplitOn(step, '/');
    if (fraction.size() > 2) s.Fail("step must be a note length like 1/8 or 1/16");
    double whole = s.ParseNumber("step", fraction[0]);
    if (fraction.size() == 2) {
      const double d = s.ParseNumber("step", fraction[1]);
      if (d <= 0) s.Fail("step must be a note length like 1/8 or 1/16");
      whole /= d;
    }
    if (whole <= 0 || whole > 4) s.Fail("step must be a note length like 1/8 or 1/16");
    // step=1/8 gives 0.125 of a whole note and so 0.5 beats; the largest step, 4 whole notes, is
    // 16 beats.
    p.stepBeats = whole * 4.0;  // beats are quarter notes

    // Counts steps only. Bar lines are skipped before the increment, so they take no time and do
    // not shift the step numbers in errors.
    int index = 0;
    bool holding = false;  // the previous step sounds and a '-' may extend it
    for (std::string_view token : SplitWords(steps)) {
      if (token == "|") continue;  // bar lines are for the reader
      const std::string where = "step " + std::to_string(index + 1) + ": ";
      if (token == ".") {
        holding = false;
      } else if (token == "-") {
        if (!holding) s.Fail(where + "'-' holds a note, but no note comes before it");
        // `holding` is true only after a note was added, so back() has an element here. After a
        // rest a '-' is refused, because it would stretch a note that has already ended.
        ++p.notes.back().steps;
      } else if (token == "x" || token == "o") {
        // An empty note list marks a hit without a pitch; ReadPlay and ExpandPlays both rely on
        // that. An 'o' is the same hit 8 dB quieter.
        p.notes.push_back(PatternNote{index, 1, {}, token == "o" ? -8.0 : 0.0});
        holding = true;
      } else {
        // A chord is one PatternNote holding several pitches, so a following '-' extends all of
        // them together.
        PatternNote note{index, 1, {}, 0.0};
        for (std::string_view name : SplitOn(token, '+')) {
          auto midi = ParseNoteName(name);
          if (!midi) s.Fail(where + Quote(token) + " is not a note (C4, F#3, Bb5), a chord (C4+E4+G4), x, o, - or .");
          note.notes.push_back(*midi);
        }
        p.notes.push_back(note);
        holding = true;
      }
      ++index;
    }
    if (index == 0) s.Fail("the pattern has no steps after ':'");
    // Rests count, including trailing ones, so repeats of the pattern keep their full spacing.
    p.stepCount = index;
    recipe_.patterns.push_back(p);
  }

  void ReadPlay(Settings& s, int line) {
    // The start below is computed from beatsPerBar, so the tempo must be known already.
    if (!recipe_.tempo) s.Fail("play needs a tempo line before it");
    Play play;
    play.line = line;
    const std::string_view instName = s.Text("inst");
    play.instrument = FindByName(recipe_.instruments, instName);
    if (play.instrument < 0) s.Fail("unknown instrument " + Quote(instName));
    const std::string_view patternName = s.Text("pattern");
    play.pattern = FindByName(recipe_.patterns, patternName);
    if (play.pattern < 0) s.Fail("unknown pattern " + Quote(patternName));
    const int bar = s.Integer("bar", 1, 100000, 1);
    const double beat = s.Number("beat", 1, 64, 1.0);
    // Bars and beats are written from 1 but stored from 0: bar=3 beat=2 with 4 beats per bar gives
    // 2 * 4 + 1 = 9.
    play.startBeat = (bar - 1) * recipe_.tempo->beatsPerBar + (beat - 1);
    play.repeat = s.Integer("repeat", 1, 10000, 1);
    play.transpose = s.Integer("transpose", -48, 48, 0);
    play.gainDb = s.Number("gain", -96, 24, 0.0);

    // An instrument with freq=, or one made of noise, needs no pitch from the pattern. A pattern
    // mixing notes with x or o therefore fails for every instrument.
    const bool drum = recipe_.instruments[play.instrument].timbre.freq.has_value() ||
                      recipe_.instruments[play.instrument].timbre.wave == Wave::Noise;
    const Pattern& pattern = recipe_.patterns[play.pattern];
    for (const PatternNote& n : pattern.notes) {
      if (drum && !n.notes.empty())
        s.Fail("instrument " + Quote(instName) + " has its own pitch; its pattern takes x and o, not notes");
      if (!drum && n.notes.empty())
        s.Fail("instrument " + Quote(instName) + " takes its pitch from notes; x and o need an instrument with freq=");
      // Pattern notes never went through Frequency, and transpose can raise them further, so the
      // limit is checked here on the final pitch.
      for (int midi : n.notes)
        if (MidiToHz(midi + play.transpose) >= recipe_.rate / 2.0) s.Fail("a note is not below half the sample rate");
    }
    recipe_.plays.push_back(play);
  }

  Recipe recipe_;
  bool haveClip_ = false;
  int clipLine_ = 0;
  // Above 0 only when the clip was given in bars.
  int clipBars_ = 0;
};

// A '#' starts a comment at the start of a line or after a space (so "C#4" stays a note).
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

ParseResult ParseRecipe(std::string_view text, std::string_view fileName, std::string clipName) {
  Parser parser(std::move(clipName));
  int lineNo = 0;
  try {
    size_t start = 0;
    while (start < text.size()) {
      // The last line may lack a newline. `end` is then the text size, and `start` moves past it,
      // which ends the loop.
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      ++lineNo;
      // SplitWords does not split on '\r', so in a file with CRLF line ends it would stick to the
      // last value and "dur=1" would not parse.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      line = StripComment(line);
      if (!IsBlank(line)) parser.Line(lineNo, line);
      start = end + 1;
    }
    // Finish throws LineError as well, so it has to be called inside the try.
    return ParseResult{parser.Finish(), {}};
  } catch (const LineError& e) {
    return ParseResult{std::nullopt, std::string(fileName) + ":" + std::to_string(e.line) + ": " + e.message};
  }
}

ParseResult LoadRecipe(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return ParseResult{std::nullopt, file.string() + ": cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  // The temporary text lives until ParseRecipe returns, which covers the views that parsing keeps
  // into it.
  return ParseRecipe(text.str(), file.string(), file.stem().string());
}

}  // namespace synth
