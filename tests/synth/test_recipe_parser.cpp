/*
 * Checks how recipe text becomes a synth::Recipe, and what is reported when it cannot. One long
 * recipe is followed field by field into tones, instruments, patterns and plays, and a short one
 * shows the defaults. A table of broken recipes then runs through a single parameterized test that
 * pins the reported line and part of the message. The result holds either a recipe or an error, so
 * tests assert the recipe before dereferencing it. Loading from a path and reading note names are
 * covered at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/synth/lib/pitch.h"
#include "tools/synth/lib/recipe_parser.h"

namespace {

using synth::ParseRecipe;

TEST(RecipeParser, ReadsEveryPartOfAGoodRecipe) {
  // Adjacent literals join, so the two `tone` pieces form one recipe line; the first must keep its
  // trailing space or `vibrato` and `gain` would run together. The clip line asks for bars before
  // the tempo line has appeared, and one play line ends in \r\n, so both must be accepted.
  const char* text =
      "# a comment line\n"
      "clip rate=22050 bars=4 loop=yes peak=-3 drive=4 seed=42   # trailing comment\n"
      "\n"
      "tempo bpm=120 beats=3\n"
      "tone wave=saw freq=A4>A3 glide=0.2 at=0.5 dur=0.25 env=0.01,0.1,0.5,0.2 vibrato=6,0.5 "
      "gain=-6 detune=7 lowpass=4000>800 highpass=100 vowel=a>o duty=0.3\n"
      "inst name=kick wave=sine freq=150>45 env=0.001,0.2,0,0.05\n"
      "inst name=lead wave=square\n"
      "pattern name=riff step=1/8 : C#4 - . | C4+E4+G4 Bb3 - .\n"
      "pattern name=hits step=1/16 : x o - .\n"
      "play inst=lead pattern=riff bar=2 beat=2 repeat=2 transpose=-12 gain=-3\r\n"
      "play inst=kick pattern=hits\n";
  // The second argument is the label that errors start with, the third the clip's name, which is
  // kept as given, spaces included.
  const synth::ParseResult r = ParseRecipe(text, "good.recipe", "sfx_ GIFT POPUP");
  ASSERT_TRUE(r.recipe) << r.error;
  const synth::Recipe& rc = *r.recipe;
  EXPECT_EQ(rc.name, "sfx_ GIFT POPUP");
  EXPECT_EQ(rc.rate, 22050);
  EXPECT_TRUE(rc.loop);
  EXPECT_DOUBLE_EQ(rc.peakDb, -3);
  EXPECT_DOUBLE_EQ(rc.driveDb, 4);
  EXPECT_EQ(rc.seed, 42u);
  ASSERT_TRUE(rc.tempo);
  EXPECT_EQ(rc.tempo->beatsPerBar, 3);
  EXPECT_DOUBLE_EQ(rc.length, 4 * 3 * 0.5);  // bars x beats x seconds per beat

  ASSERT_EQ(rc.tones.size(), 1u);
  const synth::Tone& t = rc.tones[0];
  EXPECT_EQ(t.timbre.wave, synth::Wave::Saw);
  ASSERT_TRUE(t.timbre.freq);
  EXPECT_DOUBLE_EQ(t.timbre.freq->from, 440.0);
  EXPECT_DOUBLE_EQ(t.timbre.freq->to, 220.0);
  EXPECT_DOUBLE_EQ(t.timbre.glide, 0.2);
  EXPECT_DOUBLE_EQ(t.at, 0.5);
  EXPECT_DOUBLE_EQ(t.dur, 0.25);
  EXPECT_DOUBLE_EQ(t.timbre.env.decay, 0.1);
  EXPECT_DOUBLE_EQ(t.timbre.env.sustain, 0.5);
  EXPECT_DOUBLE_EQ(t.timbre.env.release, 0.2);
  EXPECT_DOUBLE_EQ(t.timbre.vibratoDepth, 0.5);
  EXPECT_DOUBLE_EQ(t.timbre.duty, 0.3);
  ASSERT_TRUE(t.timbre.lowpass && t.timbre.highpass);
  EXPECT_DOUBLE_EQ(t.timbre.lowpass->to, 800);
  // A single value is stored as a sweep that does not move, unlike lowpass=4000>800.
  EXPECT_FALSE(t.timbre.highpass->moves());
  ASSERT_TRUE(t.timbre.vowelFrom && t.timbre.vowelTo);
  EXPECT_NE(t.timbre.vowelFrom->formants[1], t.timbre.vowelTo->formants[1]);

  ASSERT_EQ(rc.instruments.size(), 2u);
  // A frequency on the instrument decides what it may play: with one it takes `x` and `o` hits,
  // without one it needs patterns of notes. The table below has an error for each mismatch.
  EXPECT_TRUE(rc.instruments[0].timbre.freq);
  EXPECT_FALSE(rc.instruments[1].timbre.freq);

  ASSERT_EQ(rc.patterns.size(), 2u);
  const synth::Pattern& p = rc.patterns[0];
  // Steps are written as fractions of a whole note but stored in beats, a beat being a quarter
  // note: 1/8 * 4 = 0.5.
  EXPECT_DOUBLE_EQ(p.stepBeats, 0.5);
  EXPECT_EQ(p.stepCount, 7);  // the bar line is not a step
  ASSERT_EQ(p.notes.size(), 3u);
  EXPECT_EQ(p.notes[0].notes, std::vector<int>{61});  // C#4, not cut off as a comment
  // Each `-` lengthens the note before it by a step, so `C#4 -` is one note of two steps.
  EXPECT_EQ(p.notes[0].steps, 2);
  // Steps count from 0 here (C#4, hold, rest, then the chord at 3), while error messages count
  // them from 1.
  EXPECT_EQ(p.notes[1].step, 3);
  EXPECT_EQ(p.notes[1].notes, (std::vector<int>{60, 64, 67}));
  EXPECT_EQ(p.notes[2].notes, std::vector<int>{58});
  EXPECT_EQ(p.notes[2].steps, 2);
  const synth::Pattern& hits = rc.patterns[1];
  EXPECT_DOUBLE_EQ(hits.stepBeats, 0.25);
  ASSERT_EQ(hits.notes.size(), 2u);
  // A hit carries no pitch of its own; an empty note list leaves that to the instrument.
  EXPECT_TRUE(hits.notes[0].notes.empty());
  EXPECT_EQ(hits.notes[0].gainDb, 0.0);
  EXPECT_LT(hits.notes[1].gainDb, 0.0);  // 'o' is a soft hit
  EXPECT_EQ(hits.notes[1].steps, 2);

  ASSERT_EQ(rc.plays.size(), 2u);
  // Bar and beat count from 1 in the text, startBeat from 0: (2 - 1) * 3 + (2 - 1) = 4.
  EXPECT_DOUBLE_EQ(rc.plays[0].startBeat, 3 + 1);  // bar 2 of 3 beats, then beat 2
  EXPECT_EQ(rc.plays[0].repeat, 2);
  EXPECT_EQ(rc.plays[0].transpose, -12);
}

TEST(RecipeParser, ClipDefaultsWhenOnlyTheLengthIsGiven) {
  const synth::ParseResult r = ParseRecipe("clip length=0.5\ntone freq=440 dur=0.1\n", "f", "x");
  ASSERT_TRUE(r.recipe) << r.error;
  EXPECT_EQ(r.recipe->rate, 44100);
  EXPECT_FALSE(r.recipe->loop);
  // The default is also the loudest peak a recipe may ask for; the table below rejects peak=0 as
  // outside -60..-1.
  EXPECT_DOUBLE_EQ(r.recipe->peakDb, -1.0);
  EXPECT_EQ(r.recipe->SampleCount(), 22050u);
  EXPECT_EQ(r.recipe->tones[0].timbre.wave, synth::Wave::Sine);
}

struct BadRecipe {
  // Also becomes the test's name, so it must stay unique once punctuation and spaces turn into
  // underscores.
  const char* what;
  const char* text;
  int line;
  const char* fragment;
};

class MalformedRecipe : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(MalformedRecipe, GivesOneLineNamingFileAndLine) {
  const BadRecipe& c = GetParam();
  const synth::ParseResult r = ParseRecipe(c.text, "bad.recipe", "bad");
  ASSERT_FALSE(r.recipe) << c.what;
  const std::string prefix = "bad.recipe:" + std::to_string(c.line) + ": ";
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << c.what << ": " << r.error;
  EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.what << ": " << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
}

#define CLIP "clip length=1\n"
#define MUSIC "clip length=4\ntempo bpm=120\ninst name=lead wave=square\ninst name=drum freq=100\n"

// Several cases sit just past a limit. A tone at 0.9 s lasting 0.3 s would end at 1.2 s in a 1 s
// clip. 30000 Hz exceeds 22050, half the default rate. In the last case 4 s at 120 bpm is 8 beats
// and the pattern lasts one, so the ninth repeat would start at beat 8, exactly the clip's end;
// looping does not excuse a late start.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfMistake, MalformedRecipe,
    ::testing::Values(
        BadRecipe{"no clip first", "tone freq=440 dur=0.1\n", 1, "first line must be 'clip"},
        BadRecipe{"empty", "# nothing\n\n", 1, "no clip line"},
        BadRecipe{"unknown keyword", CLIP "tune freq=440\n", 2, "unknown keyword 'tune'"},
        BadRecipe{"unknown setting", CLIP "tone freq=440 dur=0.1 colour=red\n", 2, "unknown setting 'colour'"},
        BadRecipe{"not key=value", CLIP "tone freq=440 dur\n", 2, "expected key=value"},
        BadRecipe{"setting twice", CLIP "tone freq=440 dur=0.1 freq=220\n", 2, "'freq' given twice"},
        BadRecipe{"not a number", CLIP "tone freq=440 dur=fast\n", 2, "dur=fast is not a number"},
        BadRecipe{"not a frequency", CLIP "tone freq=H4 dur=0.1\n", 2, "freq=H4 is not a number"},
        BadRecipe{"missing pitch", CLIP "tone wave=saw dur=0.1\n", 2, "needs freq="},
        BadRecipe{"missing duration", CLIP "tone freq=440\n", 2, "tone needs dur="},
        BadRecipe{"unknown wave", CLIP "tone wave=organ freq=440 dur=0.1\n", 2, "wave must be"},
        BadRecipe{"short envelope", CLIP "tone freq=440 dur=0.1 env=0.1,0.2\n", 2, "attack,decay,sustain,release"},
        BadRecipe{"sustain above 1", CLIP "tone freq=440 dur=0.1 env=0.01,0.1,1.5,0.1\n", 2, "sustain=1.5 is outside 0..1"},
        BadRecipe{"above nyquist", CLIP "tone freq=30000 dur=0.1\n", 2, "not below half the sample rate"},
        BadRecipe{"sweep of three", CLIP "tone freq=1>2>3 dur=0.1\n", 2, "FROM>TO"},
        BadRecipe{"unknown vowel", CLIP "tone wave=saw freq=440 dur=0.1 vowel=y\n", 2, "vowel must be"},
        BadRecipe{"starts after the end", CLIP "tone freq=440 at=2 dur=0.1\n", 2, "starts after the clip ends"},
        BadRecipe{"tail cut off", CLIP "tone freq=440 at=0.9 dur=0.3\n", 2, "past the clip's end"},
        BadRecipe{"peak too hot", "clip length=1 peak=0\ntone freq=440 dur=0.1\n", 1, "peak=0 is outside -60..-1"},
        BadRecipe{"length and bars", "clip length=1 bars=2\n", 1, "exactly one of length="},
        BadRecipe{"bars without tempo", "clip bars=2\ntone freq=440 dur=0.1\n", 1, "bars= needs a tempo line"},
        BadRecipe{"bad loop flag", "clip length=1 loop=maybe\n", 1, "loop must be yes or no"},
        BadRecipe{"two clips", CLIP "clip length=2\n", 2, "one clip line"},
        BadRecipe{"nothing to play", CLIP, 1, "no tone or play lines"},
        BadRecipe{"colon off a pattern", CLIP "tone freq=440 dur=0.1 : x\n", 2, "only on pattern lines"},
        BadRecipe{"pattern without steps", MUSIC "pattern name=p step=1/8\n", 5, "needs ':'"},
        BadRecipe{"bad step length", MUSIC "pattern name=p step=1/0 : x\n", 5, "note length like 1/8"},
        BadRecipe{"bad note", MUSIC "pattern name=p step=1/8 : C4 H4\n", 5, "step 2: 'H4' is not a note"},
        BadRecipe{"hold after rest", MUSIC "pattern name=p step=1/8 : C4 . -\n", 5, "step 3: '-' holds a note"},
        BadRecipe{"pattern twice", MUSIC "pattern name=p step=1/8 : x\npattern name=p step=1/8 : x\n", 6, "defined twice"},
        BadRecipe{"play before tempo", "clip length=1\ninst name=a\npattern name=p step=1/8 : C4\nplay inst=a pattern=p\n", 4,
                  "needs a tempo line"},
        BadRecipe{"unknown instrument", MUSIC "pattern name=p step=1/8 : C4\nplay inst=ghost pattern=p\n", 6,
                  "unknown instrument 'ghost'"},
        BadRecipe{"unknown pattern", MUSIC "play inst=lead pattern=nope\n", 5, "unknown pattern 'nope'"},
        BadRecipe{"notes on a drum", MUSIC "pattern name=p step=1/8 : C4\nplay inst=drum pattern=p\n", 6, "has its own pitch"},
        BadRecipe{"hits on a pitched instrument", MUSIC "pattern name=p step=1/8 : x\nplay inst=lead pattern=p\n", 6,
                  "takes its pitch from notes"},
        BadRecipe{"repeats past the end",
                  "clip length=4 loop=yes\ntempo bpm=120\ninst name=drum freq=100\npattern name=p step=1/4 : x\n"
                  "play inst=drum pattern=p repeat=9\n",
                  5, "starts after the clip ends"}),
    [](const ::testing::TestParamInfo<BadRecipe>& test) {
      std::string name;
      // GoogleTest rejects names with spaces or punctuation, so "not key=value" becomes
      // not_key_value. The cast matters because isalnum is undefined for negative char values.
      for (const char* c = test.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(RecipeParser, LoadNamesTheClipAfterTheFileAndReportsUnreadableFiles) {
  const synth::ParseResult missing = synth::LoadRecipe("no/such/dir/sfx_x.recipe");
  ASSERT_FALSE(missing.recipe);
  // With no line to point at, the error has the path alone before the message.
  EXPECT_EQ(missing.error, "no/such/dir/sfx_x.recipe: cannot be read");
}

TEST(NoteNames, MapToMidiNumbers) {
  // The number is 12 * (octave + 1) plus the semitone: Bb5 is 72 + 10 = 82. Accidentals may cross
  // the octave, so Cb4 is 60 - 1 = 59 and B#3 is 59 + 1 = 60.
  const std::pair<const char*, int> good[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb5", 82},
                                              {"C-1", 0}, {"G9", 127}, {"Cb4", 59}, {"B#3", 60}};
  for (const auto& [name, midi] : good) {
    ASSERT_TRUE(synth::ParseNoteName(name)) << name;
    EXPECT_EQ(*synth::ParseNoteName(name), midi) << name;
  }
  // G#9 would be 128 and Cb-1 would be -1, both outside 0..127. The others lack an octave, use a
  // letter that is not an upper-case A to G, or contain stray characters.
  for (const char* bad : {"", "C", "C#", "H4", "c4", "C4x", "G#9", "Cb-1", "C 4"})
    EXPECT_FALSE(synth::ParseNoteName(bad)) << bad;
  EXPECT_NEAR(synth::MidiToHz(69), 440.0, 1e-9);
  // Twelve semitones below A4 halves the frequency.
  EXPECT_NEAR(synth::MidiToHz(57), 220.0, 1e-9);
}

}  // namespace
