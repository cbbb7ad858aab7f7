// Reads the pictures of a video file one after another (its sound is never opened). The codec
// library stays inside the .cpp. Not thread-safe: one thread drives one decoder.
#pragma once

#include <memory>
#include <string>

#include "engine/video/video_frame.h"

namespace engine {

#if !defined(__EMSCRIPTEN__)
class VideoDecoder {
 public:
  // Null, with `error` set to a short reason, when the file is missing, unreadable, holds no
  // picture stream or one no decoder here reads.
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string* error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  enum class Result { Frame, End, Error };
  // Decodes the next picture; its time (seconds from the first picture) goes to `time`. The
  // pixels wait in the decoder until Convert: a picture that is already late is skipped unseen.
  Result Next(double* time, std::string* error);
  // The picture Next found, as RGBA into `out` (its time included).
  bool Convert(VideoFrame& out, std::string* error);
  // Back to the first picture.
  bool Rewind(std::string* error);
  // How long the last picture Next found stays up (from the stream's rate when it says nothing).
  double frameDuration() const;

 private:
  struct Impl;
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
#endif

// The first picture of a file, decoded now; false (with `error`) when there is none. The
// browser build decodes nothing itself: false with an empty `error` (the poster just stays).
bool DecodeFirstFrame(const std::string& path, VideoFrame& out, std::string* error);

}  // namespace engine
