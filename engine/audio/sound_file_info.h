// What the audio module needs from a sound file without decoding it: how long it plays.
// WAV (RIFF) and Ogg Vorbis headers are read; anything else is refused with a reason.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace engine {

struct SoundFileInfo {
  double seconds = 0;
  int sampleRate = 0;
  int channels = 0;
};

// `error` receives a short reason ("no data chunk") when the result is empty.
std::optional<SoundFileInfo> ReadWavInfo(std::istream& in, std::string& error);
std::optional<SoundFileInfo> ReadOggVorbisInfo(std::istream& in, std::string& error);
// Picks the reader by the file's first bytes.
std::optional<SoundFileInfo> ReadSoundFileInfo(std::istream& in, std::string& error);

}  // namespace engine
