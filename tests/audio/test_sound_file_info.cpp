/*
 * Feeds hand-built WAV and Ogg bytes to the sound header reader through string streams. Readable
 * files must give their length, sample rate and channel count; broken ones must give no result and
 * an error text. Where a case needs damage, the built bytes are cut short, overwritten or extended
 * by hand.
 */
#include "engine/audio/sound_file_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/audio/sound_files.h"

using namespace engine;
using namespace testfiles;

namespace {

struct Readable {
  const char* what;
  std::string bytes;
  double seconds;
  int rate;
  int channels;
};

TEST(SoundFileInfo, LengthComesFromTheHeader) {
  const std::string list = Chunk("LIST", "odd");  // odd size: padded to an even boundary
  // In the case with too much declared data the header claims 0xfa00, or 64000 bytes, which would
  // be 4 s at 16000 bytes a second. Only 4000 bytes follow, so the length is 0.25 s.
  const Readable cases[] = {
      {"mono 16-bit", Wav(0.5, 8000, 1, 16), 0.5, 8000, 1},
      {"stereo 16-bit", Wav(1.25, 44100, 2, 16), 1.25, 44100, 2},
      {"mono 8-bit", Wav(2.0, 11025, 1, 8), 2.0, 11025, 1},
      {"chunk before fmt", Riff(list + Chunk("fmt ", FmtBody(8000, 1, 16)) + Chunk("data", std::string(8000, '\0'))),
       0.5, 8000, 1},
      {"declared data longer than the file",
       Riff(Chunk("fmt ", FmtBody(8000, 1, 16))).append("data").append("\x00\xfa\x00\x00", 4) + std::string(4000, '\0'),
       0.25, 8000, 1},
      {"ogg vorbis", OggVorbis(3.5, 44100), 3.5, 44100, 2},
      {"ogg with another stream after it", OggVorbis(1.5, 22050, true), 1.5, 22050, 2},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    std::string error;
    auto info = ReadSoundFileInfo(in, error);
    ASSERT_TRUE(info) << c.what << ": " << error;
    EXPECT_NEAR(info->seconds, c.seconds, 1e-9) << c.what;
    EXPECT_EQ(info->sampleRate, c.rate) << c.what;
    EXPECT_EQ(info->channels, c.channels) << c.what;
  }
}

TEST(SoundFileInfo, BrokenFilesGiveAReasonNotALength) {
  std::string zeroRateFmt = FmtBody(8000, 1, 16);
  // Bytes 4 to 7 of the fmt body hold the sample rate, after two bytes each for format and
  // channels.
  zeroRateFmt.replace(4, 4, std::string(4, '\0'));
  std::string opusHead = "OpusHead";
  opusHead += std::string(11, '\0');
  // The replaced ranges follow the layouts: a RIFF form type sits at bytes 8 to 11, and an Ogg
  // page's granule position at bytes 6 to 13, where all ones means that no position is given.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello, this is not a sound"},
      {"RIFF of another kind", Riff("").replace(8, 4, "AVI ")},
      {"no fmt chunk", Riff(Chunk("data", std::string(16, '\0')))},
      {"no data chunk", Riff(Chunk("fmt ", FmtBody(8000, 1, 16)))},
      {"zero sample rate", Riff(Chunk("fmt ", zeroRateFmt) + Chunk("data", std::string(16, '\0')))},
      {"truncated fmt", Riff(Chunk("fmt ", FmtBody(8000, 1, 16).substr(0, 10)))},
      {"chunk size past the end", Riff("").append("junk").append("\xff\xff\xff\x7f", 4)},
      {"ogg that is not vorbis", OggPage(0, 1, 0, opusHead) + OggPage(48000, 1, 1, "x")},
      {"vorbis with no end position", OggPage(0, 7, 0, VorbisId(44100, 2)).replace(6, 8, std::string(8, '\xff'))},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    std::string error;
    EXPECT_FALSE(ReadSoundFileInfo(in, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
