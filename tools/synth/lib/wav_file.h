// 16-bit PCM WAV files: writing the clips, and reading them back for checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

struct WavData {
  int rate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<int16_t> samples;  // interleaved when channels > 1
};

// A complete mono file: RIFF header, "fmt " chunk (PCM), "data" chunk, little-endian.
std::string EncodeWav(const std::vector<int16_t>& samples, int rate);
// Reads a 16-bit PCM file, skipping chunks it does not need; on failure `error` says why.
std::optional<WavData> DecodeWav(std::string_view bytes, std::string* error);

// Writes through a temporary file so a reader never sees half a clip. Empty string on success.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace synth
