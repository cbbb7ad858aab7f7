// A sound asset found by the game's path ("Sounds/sfx_button" -> Sounds/sfx_button.wav or .ogg).
// Only the header is read here (so a headless run knows how long each sound lasts); the samples
// are decoded by the playing backend.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AssetDatabase;

class AudioClip {
 public:
  AudioClip(std::string name, std::filesystem::path file, double length, int sampleRate, int channels)
      : name_(std::move(name)), file_(std::move(file)), length_(length), sampleRate_(sampleRate),
        channels_(channels) {}

  // Null when no such file exists (not an error: callers skip missing sounds); also null, with
  // one warning line, when the file is there but is not a readable WAV or Ogg Vorbis file.
  static std::shared_ptr<const AudioClip> Load(const AssetDatabase& assets, std::string_view path);

  const std::string& name() const { return name_; }  // the asset path it was loaded by
  const std::filesystem::path& file() const { return file_; }
  double length() const { return length_; }  // seconds
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

 private:
  std::string name_;
  std::filesystem::path file_;
  double length_;
  int sampleRate_;
  int channels_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
