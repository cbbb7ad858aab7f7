/*
 * Checks the WAV encoder and decoder on byte strings in memory, without touching the disk. The
 * encoder's header is first read field by field at fixed offsets, independently of the decoder.
 * Encoded bytes then go back through the decoder, once as written and once with an extra chunk
 * inserted. Last, single fields of a good file are damaged to see that the decoder refuses each
 * with the matching reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/synth/lib/wav_file.h"

namespace {

// The caller makes sure that four bytes exist at `at`; nothing is checked here. memcpy is used
// because the offset need not be aligned for a uint32_t.
uint32_t U32At(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);  // the test machine is little-endian, like the file
  return v;
}
uint16_t U16At(const std::string& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

TEST(Wav, HeaderDescribesMono16BitPcm) {
  const std::string b = synth::EncodeWav({1, -1, 32767}, 22050);
  // A 44-byte header plus three samples of two bytes. ASSERT, because the fixed offsets below
  // would read past a shorter string.
  ASSERT_EQ(b.size(), 44u + 6u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 50 - 8 = 42.
  EXPECT_EQ(U32At(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32At(b, 16), 16u);
  EXPECT_EQ(U16At(b, 20), 1u);           // PCM
  EXPECT_EQ(U16At(b, 22), 1u);           // mono
  EXPECT_EQ(U32At(b, 24), 22050u);       // sample rate
  EXPECT_EQ(U32At(b, 28), 22050u * 2);   // bytes per second
  EXPECT_EQ(U16At(b, 32), 2u);           // bytes per frame
  EXPECT_EQ(U16At(b, 34), 16u);          // bits
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(U32At(b, 40), 6u);
  // The second sample: 44 bytes of header plus one two-byte sample.
  EXPECT_EQ(static_cast<int16_t>(U16At(b, 46)), -1);
}

TEST(Wav, RoundTripsSamplesAndSkipsChunksItDoesNotKnow) {
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
  std::string b = synth::EncodeWav(samples, 44100);
  std::string error;
  auto wav = synth::DecodeWav(b, &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->rate, 44100);
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->bitsPerSample, 16);
  EXPECT_EQ(wav->samples, samples);

  // Other writers put a LIST chunk (odd-sized, so padded) before the data.
  std::string list = "LIST";
  // The explicit length 4 keeps the zero bytes, which would otherwise end the literal after \x03.
  // The chunk size says 3 and does not count the pad byte.
  list += std::string("\x03\x00\x00\x00", 4) + "abc" + std::string(1, '\0');
  // Offset 36 is where the encoder puts its "data" tag, so the new chunk lands between format and
  // data.
  b.insert(36, list);
  // The file grew by 12 bytes, from 58 to 70, so the RIFF size must go from 50 to 62; the decoder
  // refuses a size that does not match.
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  wav = synth::DecodeWav(b, &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->samples, samples);
}

TEST(Wav, BrokenFilesAreRefusedWithAReason) {
  const std::string good = synth::EncodeWav({5, 6}, 44100);
  // Overwrites bytes in a copy without changing its length, so every other field stays valid and
  // the case tests one fault.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a RIFF WAVE"},
      {"other format", patched(8, "AVI "), "not a RIFF WAVE"},
      {"truncated", good.substr(0, good.size() - 1), "RIFF size"},
      {"compressed", patched(20, std::string("\x02\x00", 2)), "not PCM"},
      {"8-bit", patched(34, std::string("\x08\x00", 2)), "not 16-bit"},
      {"wrong byte rate", patched(28, std::string("\x00\x00\x00\x00", 4)), "byte rate"},
      {"data runs past the end", patched(40, std::string("\xff\x00\x00\x00", 4)), "past the end"},
      {"data before format", patched(12, "data"), "before the format"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(synth::DecodeWav(c.bytes, &error)) << c.what;
    // Checking the reason as well catches a file that is refused, but for a different fault than
    // the one planted.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
