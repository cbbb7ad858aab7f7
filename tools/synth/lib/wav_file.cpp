/*
 * Builds and reads WAV data in memory, and writes finished bytes to disk. Numbers are put together
 * byte by byte, lowest first, so the result does not depend on the machine's byte order.
 */
#include "tools/synth/lib/wav_file.h"

#include <fstream>
#include <system_error>

namespace synth {
namespace {

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
uint32_t GetU32(std::string_view b, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t matters: where char is signed, a byte above 127 would otherwise extend its
  // sign over the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}
uint16_t GetU16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

std::optional<WavData> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::string EncodeWav(const std::vector<int16_t>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes. For 100 samples dataBytes is 200, this field
  // is 236 and the file is 244 bytes long.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: one channel of 2 bytes.
  PutU32(out, static_cast<uint32_t>(rate) * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

std::optional<WavData> DecodeWav(std::string_view bytes, std::string* error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return Fail(error, "not a RIFF WAVE file");
  // The 8ull makes the sum 64-bit, so a size near the 32-bit limit cannot wrap round and match by
  // accident.
  if (GetU32(bytes, 4) + 8ull != bytes.size()) return Fail(error, "RIFF size does not match the file size");
  WavData wav;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = GetU32(bytes, at + 4);
    const size_t body = at + 8;
    if (body + size > bytes.size()) return Fail(error, "a chunk runs past the end of the file");
    if (id == "fmt ") {
      // The fields read below reach up to byte 15 of the chunk.
      if (size < 16) return Fail(error, "format chunk too short");
      if (GetU16(bytes, body) != 1) return Fail(error, "not PCM");
      wav.channels = GetU16(bytes, body + 2);
      wav.rate = static_cast<int>(GetU32(bytes, body + 4));
      wav.bitsPerSample = GetU16(bytes, body + 14);
      if (wav.bitsPerSample != 16) return Fail(error, "not 16-bit");
      if (wav.channels < 1) return Fail(error, "no channels");
      if (GetU32(bytes, body + 8) != static_cast<uint32_t>(wav.rate) * wav.channels * 2 ||
          GetU16(bytes, body + 12) != wav.channels * 2)
        return Fail(error, "byte rate or block size does not match the format");
      haveFormat = true;
    } else if (id == "data") {
      // The samples are only read once the format is known to be 16-bit PCM.
      if (!haveFormat) return Fail(error, "data chunk before the format chunk");
      if (size % 2 != 0) return Fail(error, "odd data size");
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<int16_t>(GetU16(bytes, body + 2 * i));
      return wav;
    }
    // The padding byte is not part of `size`: a 5-byte chunk is followed by one extra byte, so the
    // next one starts 6 bytes after `body`.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temp = file;
  // Appending to the full name keeps the temporary file in the target's folder, so the rename does
  // not have to cross file systems.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + temp.string();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return "cannot write " + temp.string();
  }
  // The stream was closed at the end of the block above, so the file is no longer held open when
  // it is renamed.
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) return "cannot replace " + file.string() + ": " + ec.message();
  return {};
}

}  // namespace synth
