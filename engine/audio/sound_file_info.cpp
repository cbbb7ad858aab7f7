/*
 * Works out a sound's length, sample rate and channel count from a seekable binary stream, without
 * decoding samples. ReadSoundFileInfo looks at the first four bytes and hands the stream to the
 * Ogg or the WAV reader. A WAV length is the data chunk's size over the byte rate; an Ogg length
 * is the sample position in the last usable page over the sample rate. Both readers fetch bytes by
 * absolute offset, so the stream's position on entry does not matter.
 */
#include "engine/audio/sound_file_info.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <vector>

namespace engine {

namespace {

// Little-endian whatever the host's order: bytes 44 AC read as 0xAC44, or 44100. The 32-bit result
// lets U32 shift the upper half without overflow.
uint32_t U16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const unsigned char* p) { return U16(p) | U16(p + 2) << 16; }
uint64_t U64(const unsigned char* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

int64_t StreamSize(std::istream& in) {
  in.clear();
  in.seekg(0, std::ios::end);
  auto end = in.tellg();
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool ReadAt(std::istream& in, int64_t offset, unsigned char* out, size_t n) {
  // A short read sets the fail bit, and a later seek would then do nothing, so the state is
  // cleared first.
  in.clear();
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

}  // namespace

std::optional<SoundFileInfo> ReadWavInfo(std::istream& in, std::string& error) {
  const int64_t size = StreamSize(in);
  unsigned char riff[12];
  if (size < 12 || !ReadAt(in, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  std::optional<SoundFileInfo> info;
  uint32_t byteRate = 0;
  int64_t at = 12;
  // Each turn moves on by at least 8 bytes, so the walk ends even on empty chunks. Offsets are
  // 64-bit, so a chunk size near 4 GB cannot wrap them.
  while (at + 8 <= size) {
    unsigned char head[8];
    if (!ReadAt(in, at, head, sizeof head)) break;
    const int64_t chunkSize = U32(head + 4);
    const int64_t body = at + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (chunkSize < 16 || !ReadAt(in, body, fmt, sizeof fmt)) {
        error = "truncated fmt chunk";
        return std::nullopt;
      }
      info = SoundFileInfo{};
      info->channels = static_cast<int>(U16(fmt + 2));
      info->sampleRate = static_cast<int>(U32(fmt + 4));
      byteRate = U32(fmt + 8);
      // A zero byte rate must be refused here, since the length is divided by it.
      if (info->channels == 0 || info->sampleRate == 0 || byteRate == 0) {
        error = "fmt chunk with no channels, sample rate or byte rate";
        return std::nullopt;
      }
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!info) {
        error = "data chunk before the fmt chunk";
        return std::nullopt;
      }
      // A truncated file (or a streamed one with size 0xFFFFFFFF) plays what is there.
      const int64_t bytes = std::min(chunkSize, size - body);
      // 176400 bytes at 88200 bytes a second give 2 seconds.
      info->seconds = static_cast<double>(bytes) / byteRate;
      return info;
    }
    at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  error = info ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

std::optional<SoundFileInfo> ReadOggVorbisInfo(std::istream& in, std::string& error) {
  const int64_t size = StreamSize(in);
  // First page: 27-byte header, segment table, then the Vorbis identification packet.
  unsigned char page[27];
  if (size < 27 || !ReadAt(in, 0, page, sizeof page) || std::memcmp(page, "OggS", 4) != 0) {
    error = "not an Ogg file";
    return std::nullopt;
  }
  const uint32_t serial = U32(page + 14);
  // Byte 26 counts the one-byte entries of the segment table, so with one entry the packet starts
  // at 28.
  const int64_t packetAt = 27 + page[26];
  unsigned char id[16];
  if (!ReadAt(in, packetAt, id, sizeof id) || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
    error = "the Ogg stream is not Vorbis";
    return std::nullopt;
  }
  SoundFileInfo info;
  info.channels = id[11];
  info.sampleRate = static_cast<int>(U32(id + 12));
  if (info.channels == 0 || info.sampleRate == 0) {
    error = "Vorbis header with no channels or sample rate";
    return std::nullopt;
  }
  // The last page of the stream carries the total sample count; a page is at most 65307 bytes.
  const int64_t tailStart = std::max<int64_t>(0, size - 65536);
  std::vector<unsigned char> tail(static_cast<size_t>(size - tailStart));
  if (!ReadAt(in, tailStart, tail.data(), tail.size())) {
    error = "unreadable end of file";
    return std::nullopt;
  }
  // Scans backwards so that the last page wins, starting at size - 27, the last place a whole page
  // header fits.
  for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    // The version and serial tests pass over pages of other streams and most chance "OggS" bytes
    // inside audio data.
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || U32(p + 14) != serial) continue;
    const uint64_t granule = U64(p + 6);
    if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
    info.seconds = static_cast<double>(granule) / info.sampleRate;
    return info;
  }
  error = "no end-of-stream position";
  return std::nullopt;
}

std::optional<SoundFileInfo> ReadSoundFileInfo(std::istream& in, std::string& error) {
  // Zero-filled, so a file shorter than four bytes fails the Ogg test and gets its error from the
  // WAV reader.
  std::array<char, 4> magic{};
  in.clear();
  in.seekg(0);
  in.read(magic.data(), magic.size());
  if (std::memcmp(magic.data(), "OggS", 4) == 0) return ReadOggVorbisInfo(in, error);
  return ReadWavInfo(in, error);
}

}  // namespace engine
