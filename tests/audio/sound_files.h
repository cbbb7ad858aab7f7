// Tiny sound files for tests: silent WAV and Ogg headers with chosen lengths, and a throwaway
// asset root to put them in.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace testfiles {

inline void PutU16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xffff);
  PutU16(s, v >> 16);
}
inline void PutU64(std::string& s, uint64_t v) {
  PutU32(s, static_cast<uint32_t>(v));
  PutU32(s, static_cast<uint32_t>(v >> 32));
}
inline std::string Chunk(std::string_view id, std::string_view body) {
  std::string s(id);
  PutU32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s += '\0';
  return s;
}
inline std::string FmtBody(uint32_t rate, uint32_t channels, uint32_t bits) {
  std::string f;
  PutU16(f, 1);  // PCM
  PutU16(f, channels);
  PutU32(f, rate);
  PutU32(f, rate * channels * bits / 8);
  PutU16(f, channels * bits / 8);
  PutU16(f, bits);
  return f;
}
inline std::string Riff(std::string_view chunks) {
  std::string s = "RIFF";
  PutU32(s, static_cast<uint32_t>(4 + chunks.size()));
  s += "WAVE";
  s += chunks;
  return s;
}
// A PCM WAV of silence lasting `seconds`.
inline std::string Wav(double seconds, uint32_t rate = 8000, uint32_t channels = 1, uint32_t bits = 16) {
  const auto frames = static_cast<size_t>(seconds * rate + 0.5);
  return Riff(Chunk("fmt ", FmtBody(rate, channels, bits)) +
              Chunk("data", std::string(frames * channels * bits / 8, '\0')));
}

inline std::string OggPage(uint64_t granule, uint32_t serial, uint32_t sequence, std::string_view packet) {
  std::string s = "OggS";
  s += '\0';                                // version
  s += static_cast<char>(sequence ? 0 : 2);  // first page: beginning of stream
  PutU64(s, granule);
  PutU32(s, serial);
  PutU32(s, sequence);
  PutU32(s, 0);  // checksum (not read by the header reader)
  s += static_cast<char>(1);
  s += static_cast<char>(packet.size());
  s += packet;
  return s;
}
inline std::string VorbisId(uint32_t rate, uint8_t channels) {
  std::string p = "\x01vorbis";
  PutU32(p, 0);
  p += static_cast<char>(channels);
  PutU32(p, rate);
  p += std::string(12, '\0');  // bit rates
  p += '\xb8';                  // block sizes
  p += '\x01';                  // framing
  return p;
}
// An Ogg Vorbis stream whose last page ends at `seconds` (optionally followed by a page of
// another stream).
inline std::string OggVorbis(double seconds, uint32_t rate = 44100, bool trailingOtherStream = false) {
  std::string s = OggPage(0, 7, 0, VorbisId(rate, 2));
  s += OggPage(~uint64_t{0}, 7, 1, std::string(40, 'x'));
  s += OggPage(static_cast<uint64_t>(seconds * rate), 7, 2, std::string(40, 'y'));
  if (trailingOtherStream) s += OggPage(999999999, 8, 0, std::string(10, 'z'));
  return s;
}

// A fresh folder under the system temp dir, removed with the object.
class TempRoot {
 public:
  explicit TempRoot(std::string_view tag) {
    path_ = std::filesystem::temp_directory_path() /
            ("lr-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& relative, std::string_view bytes) const {
    auto f = path_ / relative;
    std::filesystem::create_directories(f.parent_path());
    std::ofstream(f, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

}  // namespace testfiles
